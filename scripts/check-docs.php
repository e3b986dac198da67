<?php
// SPDX-License-Identifier: BSD-3-Clause
// Runs every fenced ```php block of the given Markdown files, each as one
// script in a fresh php process, and compares the results its comments
// state. A result is a comment after code on the same line, or on the line
// below it, in one of three forms:
//   <expression>;  // => <PHP expression>      the two values are ===
//   <statements>   // prints: <text>           what was printed since the
//                                              previous "// prints:" (a final
//                                              newline aside); consecutive
//                                              "// prints:" lines add lines
//   <statement>;   // throws <Class>: <message>
// A "// =>" whose expression opens more brackets than it closes goes on in
// the comment lines below it. Any other comment after code on the same line
// is refused: prose goes on lines of its own. Output that no "// prints:"
// states fails its block.
// Usage: php check-docs.php [--php-args=ARGS] FILE.md...
//        php check-docs.php --self-check [--php-args=ARGS]
// ARGS are the options that give php the implementation under test, e.g.
// "-d extension=/path/quorlin.so" or "-d auto_prepend_file=/path/boot.php".

const RESULTS_LIB = __DIR__ . '/check-docs/results.php';
const FIXTURES = __DIR__ . '/check-docs/fixtures';

/** @return list<array{line: int, code: string}> the ```php blocks of a Markdown text */
function php_blocks(string $markdown): array
{
    $blocks = [];
    $open = null;
    foreach (explode("\n", $markdown) as $i => $line) {
        if ($open === null && preg_match('/^(\s*)(```+|~~~+)\s*([^\s`]*)/', $line, $m)) {
            $open = ['fence' => $m[2], 'php' => $m[3] === 'php', 'line' => $i + 1, 'lines' => []];
        } elseif ($open !== null && preg_match('/^\s*' . preg_quote($open['fence'], '/') . '\s*$/', $line)) {
            if ($open['php']) {
                $blocks[] = ['line' => $open['line'], 'code' => implode("\n", $open['lines']) . "\n"];
            }
            $open = null;
        } elseif ($open !== null) {
            $open['lines'][] = $line;
        }
    }
    return $blocks;
}

/** A result comment's parts, null for prose, or a string saying what is malformed. */
function parse_result(string $comment): array|string|null
{
    if (!str_starts_with($comment, '//')) {
        return null;
    }
    $body = ltrim(substr($comment, 2));
    if (preg_match('/^=>\s*(.*)$/s', $body, $m)) {
        return $m[1] === '' ? 'a "// =>" with no expression' : ['kind' => 'value', 'text' => $m[1]];
    }
    if (preg_match('/^prints:(?: (.*))?$/s', $body, $m)) {
        return ['kind' => 'prints', 'text' => $m[1] ?? ''];
    }
    if (preg_match('/^throws (\\\\?[A-Za-z_][A-Za-z0-9_\\\\]*): (.*)$/s', $body, $m)) {
        return ['kind' => 'throws', 'class' => ltrim($m[1], '\\'), 'text' => $m[2]];
    }
    if (preg_match('/^(=>|prints\b|throws\b)/', $body)) {
        return 'a malformed result (forms: "// => <expression>", "// prints: <text>", "// throws <Class>: <message>")';
    }
    return null;
}

function significant(PhpToken $t): bool
{
    return !$t->is([T_WHITESPACE, T_COMMENT, T_DOC_COMMENT, T_OPEN_TAG]);
}

/** Brackets opened minus closed in a piece of PHP. */
function bracket_balance(string $php): int
{
    $depth = 0;
    foreach (PhpToken::tokenize("<?php $php") as $t) {
        $depth += match ($t->text) { '(', '[', '{' => 1, ')', ']', '}' => -1, default => 0 };
    }
    return $depth;
}

/** Index of the first token of the statement that ends at $end. */
function statement_start(array $tokens, int $end): int
{
    $depth = 0;
    for ($i = $end - 1; $i > 0; $i--) {
        $text = $tokens[$i]->text;
        if ($text === ')' || $text === ']') {
            $depth++;
        } elseif ($text === '(' || $text === '[') {
            $depth--;
        } elseif ($text === '}') {
            if ($depth === 0) {
                break;
            }
            $depth++;
        } elseif ($text === '{' || $text === '${' || $tokens[$i]->is([T_CURLY_OPEN, T_DOLLAR_OPEN_CURLY_BRACES])) {
            if ($depth === 0) {
                break;
            }
            $depth--;
        } elseif ($text === ';' && $depth === 0) {
            break;
        }
    }
    for ($i++; $i < $end && !significant($tokens[$i]); $i++);
    return $i;
}

/**
 * Rewrites a block's result comments into calls of the results library,
 * keeping every line where it was.
 * @return array{script: string, results: list<array{id: int, line: int}>, errors: list<array{line: int, problem: string}>}
 */
function instrument(string $code, int $first_id): array
{
    $tokens = PhpToken::tokenize("<?php $code");
    $results = [];
    $errors = [];
    $before = [];
    $after = [];
    $replace = [];
    $last = null;   // the result a following comment line may continue
    foreach ($tokens as $i => $t) {
        if (!$t->is([T_COMMENT, T_DOC_COMMENT])) {
            if (significant($t)) {
                $last = null;
            }
            continue;
        }
        // The last significant token before the comment, and whether it is on the comment's line.
        for ($p = $i - 1; $p > 0 && !significant($tokens[$p]); $p--);
        $trailing = $p > 0 && $tokens[$p]->line === $t->line;
        $parsed = parse_result(rtrim($t->text));
        if (is_string($parsed)) {
            $errors[] = ['line' => $t->line, 'problem' => $parsed . ': ' . trim($t->text)];
            $last = null;
            continue;
        }
        if ($parsed === null) {
            if ($trailing) {
                $errors[] = ['line' => $t->line, 'problem' => 'a comment after code that is not a result (prose goes on a line of its own): ' . trim($t->text)];
            } elseif ($last !== null && $results[$last]['open'] > 0) {
                $results[$last]['text'] .= ' ' . ltrim(substr(rtrim($t->text), 2));
                $results[$last]['open'] = bracket_balance($results[$last]['text']);
                continue;
            }
            $last = null;
            continue;
        }
        $prev_line = $tokens[$i - 1]->is(T_WHITESPACE) && $i > 1 ? $tokens[$i - 2] : null;
        if (!$trailing && $parsed['kind'] === 'prints' && $last !== null && $results[$last]['kind'] === 'prints'
            && $prev_line !== null && $prev_line->line === $t->line - 1) {
            $results[$last]['text'] .= "\n" . $parsed['text'];
            continue;
        }
        if (!$trailing && ($p === 0 || $tokens[$p]->line !== $t->line - 1)) {
            $errors[] = ['line' => $t->line, 'problem' => 'a result with no code on the line above it: ' . trim($t->text)];
            $last = null;
            continue;
        }
        if ($parsed['kind'] !== 'prints' && $tokens[$p]->text !== ';') {
            $errors[] = ['line' => $t->line, 'problem' => 'a "// ' . ($parsed['kind'] === 'value' ? '=>' : 'throws') . '" must follow a statement ending in ";"'];
            $last = null;
            continue;
        }
        $results[] = $parsed + ['id' => $first_id + count($results), 'line' => $t->line, 'end' => $p,
            'start' => $parsed['kind'] === 'prints' ? $p : statement_start($tokens, $p),
            'open' => $parsed['kind'] === 'value' ? bracket_balance($parsed['text']) : 0];
        $last = array_key_last($results);
    }
    foreach ($results as $r) {
        $id = $r['id'];
        $q = fn (string $s) => var_export($s, true);
        if ($r['kind'] === 'value') {
            $before[$r['start']][] = "\\QuorlinDocs\\value($id, (";
            $after[$r['end']][] = "), ({$r['text']}));";
            $replace[$r['end']] = true;
        } elseif ($r['kind'] === 'prints') {
            $after[$r['end']][] = " \\QuorlinDocs\\prints($id, {$q($r['text'])});";
        } else {
            $before[$r['start']][] = 'try { ';
            $after[$r['end']][] = " \\QuorlinDocs\\nothing_thrown($id, {$q($r['class'])}); } catch (\\Throwable \$quorlin_docs_e) "
                . "{ \\QuorlinDocs\\threw($id, \$quorlin_docs_e, {$q($r['class'])}, {$q($r['text'])}); }";
        }
    }
    $script = '';
    foreach ($tokens as $i => $t) {
        $text = $t->text;
        if ($i === 0) {
            $text = '<?php require ' . var_export(RESULTS_LIB, true) . '; \QuorlinDocs\begin(); ';
        }
        $script .= implode('', $before[$i] ?? []) . (isset($replace[$i]) ? '' : $text) . implode('', $after[$i] ?? []);
    }
    return [
        'script' => $script,
        'results' => array_map(fn ($r) => ['id' => $r['id'], 'line' => $r['line']], $results),
        'errors' => $errors,
    ];
}

/**
 * Runs every php block of one file.
 * @return array{compared: int, blocks: int, failures: list<string>}
 */
function check_file(string $path, string $php_args): array
{
    $markdown = @file_get_contents($path);
    if ($markdown === false) {
        return ['compared' => 0, 'blocks' => 0, 'failures' => ["$path: cannot be read"]];
    }
    $compared = 0;
    $failures = [];
    $blocks = php_blocks($markdown);
    foreach ($blocks as $block) {
        $at = fn (int $line) => "$path:" . ($block['line'] + $line);
        $x = instrument($block['code'], 1);
        foreach ($x['errors'] as $e) {
            $failures[] = "{$at($e['line'])}: {$e['problem']}";
        }
        $script = tempnam(sys_get_temp_dir(), 'quorlin-docs-');
        $results = "$script.results";
        file_put_contents($script, $x['script']);
        file_put_contents($results, '');
        $cmd = 'QUORLIN_DOCS_RESULTS=' . escapeshellarg($results) . ' ' . escapeshellarg(PHP_BINARY)
            . " -n $php_args -d display_errors=1 -d error_reporting=-1 -d html_errors=0 -d log_errors=0 "
            . escapeshellarg($script) . ' 2>&1';
        exec($cmd, $out, $rc);
        $seen = [];
        foreach (file($results, FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) as $json) {
            $r = json_decode($json, true);
            if ($r['id'] === 0) {
                $failures[] = "{$at(0)}: the block {$r['problem']}";
                continue;
            }
            $seen[$r['id']] ??= null;
            if ($r['problem'] !== null) {
                $seen[$r['id']] ??= $r['problem'];
            }
        }
        foreach ($x['results'] as $r) {
            if (!array_key_exists($r['id'], $seen)) {
                $failures[] = "{$at($r['line'])}: never reached";
                continue;
            }
            $compared++;
            if ($seen[$r['id']] !== null) {
                $failures[] = "{$at($r['line'])}: {$seen[$r['id']]}";
            }
        }
        if ($rc !== 0) {
            $failures[] = "{$at(0)}: php exited with $rc" . ($out ? ': ' . implode("\n  ", array_slice($out, -10)) : '');
        }
        // Lines of the script are the block's lines: name them as the file's.
        $failures = preg_replace_callback('/' . preg_quote($script, '/') . '(?: on line |:|\()(\d+)\)?/',
            fn ($m) => $at((int) $m[1]), $failures);
        $out = [];
        unlink($script);
        unlink($results);
    }
    return ['compared' => $compared, 'blocks' => count($blocks), 'failures' => $failures];
}

/**
 * The checker checked: fixtures/good.md passes with every result compared;
 * every other fixture fails, each with the failure its first line names
 * ("<!-- fails: text -->").
 */
function self_check(string $php_args): int
{
    $bad = 0;
    foreach (glob(FIXTURES . '/*.md') as $fixture) {
        $name = basename($fixture);
        $r = check_file($fixture, $php_args);
        if ($name === 'good.md') {
            $ok = !$r['failures'] && $r['compared'] > 0;
            $said = $ok ? "passes, {$r['compared']} results compared" : 'fails: ' . implode('; ', $r['failures']);
        } else {
            preg_match('/^<!-- fails: (.*) -->/', (string) file_get_contents($fixture), $m);
            $want = $m[1] ?? "(no '<!-- fails: ... -->' line)";
            $hits = array_filter($r['failures'], fn ($f) => str_contains($f, $want));
            $ok = isset($m[1]) && $hits;
            $said = $ok ? 'fails as it should: ' . reset($hits)
                : "should fail with \"$want\", " . ($r['failures'] ? 'fails with: ' . implode('; ', $r['failures']) : 'passes');
        }
        echo ($ok ? 'ok   ' : 'FAIL ') . "$name $said\n";
        $bad += $ok ? 0 : 1;
    }
    echo $bad === 0 ? "check-docs self-check: ok\n" : "check-docs self-check: $bad fixtures not judged as they should be\n";
    return $bad === 0 ? 0 : 1;
}

$php_args = '';
$files = [];
$self = false;
foreach (array_slice($argv, 1) as $arg) {
    if (str_starts_with($arg, '--php-args=')) {
        $php_args = substr($arg, strlen('--php-args='));
    } elseif ($arg === '--self-check') {
        $self = true;
    } else {
        $files[] = $arg;
    }
}
if ($self) {
    exit(self_check($php_args));
}
$compared = 0;
$blocks = 0;
$failures = [];
foreach ($files as $file) {
    $r = check_file($file, $php_args);
    $compared += $r['compared'];
    $blocks += $r['blocks'];
    array_push($failures, ...$r['failures']);
}
foreach ($failures as $f) {
    fwrite(STDERR, "check-docs: $f\n");
}
echo "check-docs: $compared results compared in $blocks php blocks of " . count($files) . ' files, '
    . count($failures) . " failed\n";
exit($failures || $blocks === 0 ? 1 : 0);
