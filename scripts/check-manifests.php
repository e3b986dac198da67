<?php
// SPDX-License-Identifier: BSD-3-Clause
// Checks what the manifests promise against each other and the tree: one
// licence everywhere, Windows excluded for PIE and PECL alike (there is no
// config.w32 and the vector code needs GCC builtins), no version of their own
// in the Composer files (the git tag gives it), a stubs package that is
// never autoloaded and whose PHPStan files exist, and the PHP versions that
// package.xml and composer.json admit: every X.Y from the lowest to the
// highest that scripts/matrix.sh tests (a version between them that the
// matrix cannot reach, 8.3 today, is admitted and said to be untested).

chdir(dirname(__DIR__));

const SPDX = 'BSD-3-Clause';
const LICENSE_URI = 'https://opensource.org/licenses/BSD-3-Clause';

$problems = [];
$json = function (string $path) use (&$problems): array {
    $data = json_decode((string) @file_get_contents($path), true);
    if (!is_array($data)) {
        $problems[] = "$path is missing or not JSON";
        return [];
    }
    return $data;
};
$composer = $json('composer.json');
$stubs = $json('stubs/composer.json');
$xml = (string) file_get_contents('package.xml');

if (!str_starts_with((string) @file_get_contents('LICENSE'), 'BSD 3-Clause License')) {
    $problems[] = 'LICENSE is not the BSD 3-Clause licence';
}
foreach (['composer.json' => $composer, 'stubs/composer.json' => $stubs] as $path => $data) {
    if (($data['license'] ?? null) !== SPDX) {
        $problems[] = "$path: license must be \"" . SPDX . '"';
    }
    if (isset($data['version'])) {
        $problems[] = "$path: no \"version\" key; the release tag gives the version";
    }
}
if (!str_contains($xml, '<license uri="' . LICENSE_URI . '">' . SPDX . '</license>')) {
    $problems[] = 'package.xml: <license> must be ' . SPDX . ' with the URI ' . LICENSE_URI;
}

$ext = $composer['php-ext'] ?? [];
if (!in_array('windows', $ext['os-families-exclude'] ?? [], true)) {
    $problems[] = 'composer.json: php-ext.os-families-exclude must list "windows"';
}
if (!preg_match('#<os>\s*<name>windows</name>\s*<conflicts/>\s*</os>#', $xml)) {
    $problems[] = 'package.xml: the required dependencies need <os><name>windows</name><conflicts/></os>';
}
if (is_file('config.w32')) {
    $problems[] = 'config.w32 exists: Windows is declared unsupported in composer.json and package.xml';
}
foreach (['support-zts', 'support-nts'] as $key) {
    if (($ext[$key] ?? null) !== true) {
        $problems[] = "composer.json: php-ext.$key must be true, as both builds are tested";
    }
}

if (($stubs['type'] ?? null) !== 'library' || isset($stubs['autoload']) || isset($stubs['autoload-dev'])) {
    $problems[] = 'stubs/composer.json: type "library" and no autoload, so that the stubs never meet the extension at run time';
}
foreach ($stubs['extra']['phpstan']['includes'] ?? [] as $neon) {
    $text = (string) @file_get_contents("stubs/$neon");
    preg_match_all('/^\s*-\s*(\S+)\s*$/m', $text, $m);
    if (!$m[1]) {
        $problems[] = "stubs/$neon is missing or lists no stubFiles";
    }
    foreach ($m[1] as $file) {
        if (!is_file("stubs/$file")) {
            $problems[] = "stubs/$neon lists $file, which does not exist";
        }
    }
}
if (empty($stubs['extra']['phpstan']['includes'])) {
    $problems[] = 'stubs/composer.json: extra.phpstan.includes must name the neon file';
}

// The PHP versions the matrix runs the suite on, from its row names (host-8.2, sid-8.6, ...).
preg_match('/^declare -A rows=\((.*?)^\)/ms', (string) @file_get_contents('scripts/matrix.sh'), $rows);
preg_match_all('/-(\d+)\.(\d+)\b/', $rows[1] ?? '', $tested, PREG_SET_ORDER);
$tested = array_unique(array_map(fn ($m) => [(int) $m[1], (int) $m[2]], $tested), SORT_REGULAR);
sort($tested);
if (!$tested) {
    $problems[] = 'scripts/matrix.sh: no rows with PHP versions found (declare -A rows=(...))';
} else {
    [$lo, $hi] = [reset($tested), end($tested)];
    $span = "$lo[0].$lo[1] to $hi[0].$hi[1]";
    $want = [];
    for ($minor = $lo[1]; $lo[0] === $hi[0] && $minor <= $hi[1]; $minor++) {
        $want[] = "$lo[0].$minor";
    }
    if (!$want) {
        $problems[] = "scripts/matrix.sh tests $span, across major versions, which this check does not read";
    }
    if (!preg_match('#<php>\s*<min>([^<]*)</min>\s*<max>([^<]*)</max>#', $xml, $m)) {
        $problems[] = 'package.xml: no <php><min>...</min><max>...</max></php> dependency';
    } elseif ($m[1] !== "$lo[0].$lo[1].0" || $m[2] !== "$hi[0].$hi[1].99") {
        $problems[] = "package.xml admits PHP $m[1] to $m[2]; the matrix tests $span: "
            . "<min>$lo[0].$lo[1].0</min> <max>$hi[0].$hi[1].99</max>";
    }
    $constraint = $composer['require']['php'] ?? '';
    $admitted = [];
    foreach (preg_split('/\s*\|\|\s*/', trim($constraint)) as $part) {
        if (!preg_match('/^~(\d+\.\d+)\.0$/', $part, $pm)) {
            $admitted = null;
            break;
        }
        $admitted[] = $pm[1];
    }
    if ($admitted === null) {
        $problems[] = "composer.json: require.php \"$constraint\" is not of the form \"~X.Y.0 || ~X.Z.0 ...\"";
    } elseif ($admitted !== $want) {
        $problems[] = "composer.json admits PHP " . implode(', ', $admitted) . "; the matrix tests $span: \"~"
            . implode('.0 || ~', $want) . '.0"';
    }
}

if ($problems) {
    fwrite(STDERR, 'check-manifests: ' . implode("\ncheck-manifests: ", $problems) . "\n");
    exit(1);
}
echo "check-manifests: ok\n";
