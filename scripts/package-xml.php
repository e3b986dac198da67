<?php
// SPDX-License-Identifier: BSD-3-Clause
// Rewrites package.xml from what it describes: the <contents> from the files
// git tracks that belong in the PECL archive; the version, date, licence and
// notes from the module's version and its section of CHANGELOG.md; and the
// <changelog> from every released section of CHANGELOG.md. With --check it
// changes nothing and exits 1 when package.xml says something else.
// Usage: php scripts/package-xml.php [--check]

chdir(dirname(__DIR__));

// Which tracked files ship, and with which PEAR role. First match wins.
const RULES = [
    '#^(config\.m4|config\.w32|[^/]+\.stub\.php|[^/]+_arginfo\.h|php_quorlin\.h)$#' => 'src',
    '#^(engine|module)/#' => 'src',
    '#^tests/#' => 'test',
    '#^examples/#' => 'doc',
    '#^(README(\.md)?|CHANGELOG\.md|LICENSE|COPYING|CREDITS)$#' => 'doc',
    '#^docs/[^/]+\.md$#' => 'doc',
    '#^stubs/[^/]+\.php$#' => 'doc',
];

/** @return array<string, string> path => role of the files that belong in the package */
function wanted_files(): array
{
    exec('git ls-files -z', $out, $rc);
    if ($rc !== 0) {
        fwrite(STDERR, "package-xml: git ls-files failed; run inside the git checkout\n");
        exit(2);
    }
    $files = [];
    foreach (explode("\0", implode("\n", $out)) as $path) {
        foreach (RULES as $pattern => $role) {
            if ($path !== '' && preg_match($pattern, $path)) {
                $files[$path] = $role;
                break;
            }
        }
    }
    ksort($files, SORT_STRING);
    return $files;
}

/** @return array<string, string> path => role as package.xml lists them */
function listed_files(string $xml): array
{
    preg_match_all('#<file\b[^>]*\bname="([^"]+)"[^>]*\brole="([^"]+)"#', contents_block($xml), $m);
    $files = array_combine(array_map('html_entity_decode', $m[1]), $m[2]);
    ksort($files, SORT_STRING);
    return $files;
}

function contents_block(string $xml): string
{
    if (!preg_match('#<contents>.*?</contents>#s', $xml, $m)) {
        fwrite(STDERR, "package-xml: package.xml has no <contents> element\n");
        exit(2);
    }
    return $m[0];
}

function render(array $files): string
{
    $lines = ['<contents>', '  <dir name="/">'];
    foreach ($files as $path => $role) {
        $lines[] = sprintf('   <file name="%s" role="%s"/>', htmlspecialchars($path, ENT_XML1), $role);
    }
    $lines[] = '  </dir>';
    $lines[] = ' </contents>';
    return implode("\n", $lines);
}

const LICENSE = '<license uri="https://opensource.org/licenses/BSD-3-Clause">BSD-3-Clause</license>';

function fail(string $message): never
{
    fwrite(STDERR, "package-xml: $message\n");
    exit(2);
}

/* A version is MAJOR.MINOR, with a third part only for a patch release
 * (1.0, 1.1, 1.0.1; never 1.0.0): version_compare() orders these as PECL
 * and Composer do, and each release has one spelling. */
const VERSION = '/^(0|[1-9]\d*)\.(0|[1-9]\d*)(\.[1-9]\d*)?$/';
const VERSION_FORM = 'MAJOR.MINOR, or MAJOR.MINOR.PATCH for a patch release';

/** The one place the version is set: PHP_QUORLIN_VERSION in a tracked header. */
function module_version(): string
{
    exec('git ls-files -z -- "*.h"', $out);
    foreach (array_filter(explode("\0", implode("\n", $out))) as $header) {
        if (preg_match('/^#define PHP_QUORLIN_VERSION "([^"]*)"/m', file_get_contents($header), $m)) {
            if (!preg_match(VERSION, $m[1])) {
                fail("PHP_QUORLIN_VERSION \"$m[1]\" in $header is not a version (" . VERSION_FORM . ')');
            }
            return $m[1];
        }
    }
    fail('no tracked header defines PHP_QUORLIN_VERSION');
}

/** @return list<array{version: string, date: string, notes: string}> released sections, newest first */
function changelog_releases(): array
{
    $text = file_get_contents('CHANGELOG.md');
    if ($text === false) {
        fail('CHANGELOG.md missing');
    }
    preg_match_all('/^## \[([^\]]+)\](.*)\n((?:(?!## ).*\n?)*)/m', $text, $sections, PREG_SET_ORDER);
    $releases = [];
    foreach ($sections as [, $version, $rest, $body]) {
        if ($version === 'Unreleased') {
            continue;
        }
        if (!preg_match(VERSION, $version) || !preg_match('/^ - (\d{4}-\d\d-\d\d)\s*$/', $rest, $d)) {
            fail("CHANGELOG.md: \"## [$version]$rest\" is not \"## [version] - YYYY-MM-DD\", the version " . VERSION_FORM);
        }
        $notes = trim(preg_replace('/^\[[^\]]+\]: .*$/m', '', $body));
        $releases[] = ['version' => $version, 'date' => $d[1], 'notes' => $notes];
    }
    return $releases;
}

/** PEAR's stability: versions below 1.0 make no promise yet. */
function stability(string $version): string
{
    return str_starts_with($version, '0.') ? 'beta' : 'stable';
}

function xml_text(string $text, string $indent): string
{
    $lines = explode("\n", htmlspecialchars($text, ENT_XML1 | ENT_NOQUOTES));
    return implode("\n", array_map(fn ($l) => $l === '' ? '' : $indent . $l, $lines));
}

/** The elements of one release; the package's head has the date first, a changelog entry after the stability. */
function release_elements(array $release, string $indent, bool $head): string
{
    $v = $release['version'];
    $st = stability($v);
    $date = "$indent<date>{$release['date']}</date>";
    return implode("\n", array_filter([
        $head ? $date : null,
        "$indent<version>",
        "$indent <release>$v</release>",
        "$indent <api>$v</api>",
        "$indent</version>",
        "$indent<stability>",
        "$indent <release>$st</release>",
        "$indent <api>$st</api>",
        "$indent</stability>",
        $head ? null : $date,
        $indent . LICENSE,
        "$indent<notes>",
        xml_text($release['notes'], "$indent "),
        "$indent</notes>",
    ], fn ($line) => $line !== null));
}

function render_changelog(array $releases): string
{
    $lines = ['<changelog>'];
    foreach ($releases as $release) {
        $lines[] = '  <release>';
        $lines[] = release_elements($release, '   ', false);
        $lines[] = '  </release>';
    }
    $lines[] = ' </changelog>';
    return implode("\n", $lines);
}

/** package.xml as it should be: contents, release head and changelog regenerated. */
function expected_xml(string $xml, array $files): string
{
    $version = module_version();
    $releases = changelog_releases();
    if (($releases[0]['version'] ?? null) !== $version) {
        fail("CHANGELOG.md's newest release is " . ($releases[0]['version'] ?? 'none')
            . ", the module's version is $version: add its section (## [$version] - date)");
    }
    $xml = str_replace(contents_block($xml), render($files), $xml);
    $head = '#<date>.*?</notes>#s';
    if (!preg_match($head, $xml)) {
        fail('package.xml has no <date> ... </notes> block');
    }
    $xml = preg_replace($head, ltrim(release_elements($releases[0], ' ', true)), $xml, 1);
    $xml = preg_replace('#\s*<changelog>.*</changelog>#s', '', $xml);
    return str_replace("\n</package>", "\n " . render_changelog($releases) . "\n</package>", $xml);
}

$xml = file_get_contents('package.xml');
$wanted = wanted_files();
$expected = expected_xml($xml, $wanted);

if (in_array('--check', $argv, true)) {
    $listed = listed_files($xml);
    $problems = [];
    foreach (array_diff_key($wanted, $listed) as $path => $role) {
        $problems[] = "missing from package.xml: $path";
    }
    foreach (array_diff_key($listed, $wanted) as $path => $role) {
        $problems[] = "listed in package.xml but not a tracked package file: $path";
    }
    foreach (array_intersect_key($listed, $wanted) as $path => $role) {
        if ($wanted[$path] !== $role) {
            $problems[] = "wrong role in package.xml: $path is \"$role\", expected \"{$wanted[$path]}\"";
        }
    }
    if (!$problems && $expected !== $xml) {
        $problems[] = "package.xml's version, date, licence, notes or changelog differ from the module's version and CHANGELOG.md";
    }
    if ($problems) {
        fwrite(STDERR, implode("\n", $problems) . "\nrun: php scripts/package-xml.php\n");
        exit(1);
    }
    exit(0);
}

file_put_contents('package.xml', $expected);
echo 'package.xml lists ' . count($wanted) . ' files, release ' . module_version() . "\n";
