<?php
// SPDX-License-Identifier: BSD-3-Clause
// Writes stubs/quorlin.php, the declarations users install for IDEs and
// static analysers, from quorlin.stub.php, so that every function, class and
// constant is declared in one place. The code is copied as it stands; in the
// doc comments the tags only gen_stub.php reads are dropped, and a
// @phpstan-param/-return/-var tag replaces the type of the plain tag it
// refines (gen_stub.php accepts only simple types in @param), so that every
// tool reads the refined type. With --check it writes nothing and exits 1
// when stubs/quorlin.php is not what it would write.
// Usage: php scripts/gen-stubs.php [--check]

chdir(dirname(__DIR__));

const SOURCE = 'quorlin.stub.php';
const TARGET = 'stubs/quorlin.php';

// Tags that steer gen_stub.php's C output and mean nothing to a reader.
const GEN_STUB_TAGS = [
    'generate-class-entries', 'generate-function-entries', 'generate-legacy-arginfo',
    'cvalue', 'cname', 'refcount', 'compile-time-eval', 'tentative-return-type',
    'strict-properties', 'not-serializable', 'prefer-ref', 'undocumentable',
    'genstubs-expose-comment-block', 'alias', 'implementation-alias', 'frameless-function',
];

const HEADER = <<<'TXT'
// Declarations of the quorlin extension for IDEs and static analysers.
// Generated from quorlin.stub.php by scripts/gen-stubs.php: edit that file.
// Never include this file: the extension itself defines all of it.
TXT;

/**
 * Splits a doc comment's body into tags, each with its continuation lines.
 * @return list<array{tag: ?string, lines: list<string>}> tag null for the free text before the first tag
 */
function doc_parts(string $doc): array
{
    $body = preg_replace(['#^/\*\*#', '#\*/$#'], '', $doc);
    $parts = [['tag' => null, 'lines' => []]];
    foreach (explode("\n", $body) as $line) {
        $text = preg_replace('#^\s*\*? ?#', '', $line);
        if (preg_match('/^@([\w-]+)/', ltrim($text), $m)) {
            $parts[] = ['tag' => $m[1], 'lines' => [trim($text)]];
        } else {
            $parts[count($parts) - 1]['lines'][] = rtrim($text);
        }
    }
    return $parts;
}

/** The target of a tag: the variable of @param/@param-out, '' for @return and @var. */
function tag_target(string $tag, string $first): ?string
{
    if (in_array($tag, ['param', 'phpstan-param'], true)) {
        return preg_match('/\s(?:&\s*)?(?:\.\.\.)?\$(\w+)/', $first, $m) ? $m[1] : null;
    }
    return in_array($tag, ['return', 'var', 'phpstan-return', 'phpstan-var'], true) ? '' : null;
}

/** The type of a @phpstan-* tag's first line: everything before its variable, or all of it. */
function refined_type(string $first): string
{
    $rest = trim(preg_replace('/^@[\w-]+/', '', $first));
    return preg_match('/^(.*?)\s+(?:&\s*)?(?:\.\.\.)?\$\w+/', $rest, $m) ? $m[1] : $rest;
}

function rewrite_doc(string $doc): string
{
    $parts = doc_parts($doc);
    $refined = [];
    foreach ($parts as $i => $part) {
        if ($part['tag'] !== null && preg_match('/^phpstan-(param|return|var)$/', $part['tag'], $m)) {
            $refined[$m[1] . ':' . tag_target($part['tag'], $part['lines'][0])] = [$i, refined_type($part['lines'][0])];
        }
    }
    foreach ($parts as $i => &$part) {
        $key = $part['tag'] . ':' . ($part['tag'] === null ? '' : tag_target($part['tag'], $part['lines'][0]));
        if (isset($refined[$key])) {
            [$from, $type] = $refined[$key];
            // The plain tag keeps its description and takes the refined type.
            $part['lines'][0] = preg_replace('/^(@\w+)\s+\S+/', '$1 ' . addcslashes($type, '\\$'), $part['lines'][0]);
            unset($parts[$from]);
            unset($refined[$key]);
        }
    }
    unset($part);
    foreach ($refined as [$from]) {
        // No plain tag to refine: the refining tag becomes the plain one.
        $parts[$from]['lines'][0] = preg_replace('/^@phpstan-/', '@', $parts[$from]['lines'][0]);
    }
    $lines = [];
    foreach ($parts as $part) {
        if ($part['tag'] === null || !in_array($part['tag'], GEN_STUB_TAGS, true)) {
            array_push($lines, ...$part['lines']);
        }
    }
    while ($lines && trim(end($lines)) === '') {
        array_pop($lines);
    }
    while ($lines && trim($lines[0]) === '') {
        array_shift($lines);
    }
    if (!$lines) {
        return '';
    }
    if (count($lines) === 1) {
        return "/** {$lines[0]} */";
    }
    return "/**\n" . implode("\n", array_map(fn ($l) => rtrim(" * $l"), $lines)) . "\n */";
}

function generate(string $source): string
{
    $out = preg_replace_callback('#([ \t]*)(/\*\*.*?\*/)([ \t]*\n?)#s', function (array $m): string {
        $doc = rewrite_doc($m[2]);
        $end = $m[3];
        if ($doc === '') {
            // A doc comment on a line of its own goes with its line; one
            // before code on the same line leaves the code's indentation.
            return str_ends_with($end, "\n") ? '' : $m[1];
        }
        return $m[1] . str_replace("\n", "\n" . $m[1], $doc) . $end;
    }, $source);
    // The header goes after the SPDX line that opens the file.
    $out = preg_replace('#^(<\?php\n(?://[^\n]*SPDX[^\n]*\n)?)#', "\$1" . HEADER . "\n", $out, 1);
    return preg_replace("/\n{3,}/", "\n\n", $out);
}

$expected = generate(file_get_contents(SOURCE));
if (in_array('--check', $argv, true)) {
    if (!is_file(TARGET) || file_get_contents(TARGET) !== $expected) {
        fwrite(STDERR, TARGET . ' is not what ' . SOURCE . " gives; run: php scripts/gen-stubs.php\n");
        exit(1);
    }
    exit(0);
}
file_put_contents(TARGET, $expected);
echo 'wrote ' . TARGET . "\n";
