<?php
// SPDX-License-Identifier: BSD-3-Clause
// Checks composer.json's PIE fields against the build files: the php-ext
// block against PIE's schema, the extension name and configure options
// against config.m4, and the PHP range against package.xml's.
// Needs Debian's php-json-schema and php-composer-semver (composer's own
// dependencies).

chdir(dirname(__DIR__));
foreach (['/usr/share/php/JsonSchema/autoload.php', '/usr/share/php/Composer/Semver/autoload.php'] as $lib) {
    if (!is_file($lib)) {
        echo "check-php-ext: $lib missing (Debian's composer brings it), skipped\n";
        exit(0);
    }
    require $lib;
}

$problems = [];
$composer = json_decode(file_get_contents('composer.json'));
$m4 = file_get_contents('config.m4');
$xml = file_get_contents('package.xml');

if (($composer->type ?? null) !== 'php-ext') {
    $problems[] = 'type must be "php-ext"';
}
$ext = $composer->{'php-ext'} ?? null;
$validator = new JsonSchema\Validator();
$validator->validate($ext, json_decode(file_get_contents('scripts/php-ext.schema.json')));
foreach ($validator->getErrors() as $error) {
    $problems[] = "php-ext.{$error['property']}: {$error['message']}";
}

preg_match('/PHP_NEW_EXTENSION\(\s*(\w+)/', $m4, $m);
if (($ext->{'extension-name'} ?? null) !== ($m[1] ?? '')) {
    $problems[] = 'php-ext.extension-name is not the extension config.m4 builds (' . ($m[1] ?? '?') . ')';
}
foreach ($ext->{'configure-options'} ?? [] as $option) {
    [$kind, $name] = explode('-', $option->name, 2) + [1 => ''];
    // --disable-X and --without-X are the off switches of PHP_ARG_ENABLE and PHP_ARG_WITH.
    $macro = ['disable' => 'ENABLE', 'without' => 'WITH'][$kind] ?? strtoupper($kind);
    if (!preg_match('/PHP_ARG_' . $macro . '\(\s*\[?' . preg_quote($name, '/') . '\]?\s*,/', $m4)) {
        $problems[] = "configure option --{$option->name} is not offered by config.m4";
    }
}

$constraint = (new Composer\Semver\VersionParser())->parseConstraints($composer->require->php ?? '*');
preg_match('#<php>\s*<min>([^<]+)</min>(?:\s*<max>([^<]+)</max>)?#', $xml, $m);
foreach (array_filter([$m[1] ?? null, $m[2] ?? null]) as $bound) {
    if (!$constraint->matches(new Composer\Semver\Constraint\Constraint('==', "$bound.0"))) {
        $problems[] = "require.php does not admit PHP $bound, a bound in package.xml";
    }
}
if (isset($m[1]) && !str_starts_with($constraint->getLowerBound()->getVersion(), $m[1])) {
    $problems[] = "require.php starts below or above package.xml's minimum $m[1]";
}

if ($problems) {
    fwrite(STDERR, "check-php-ext: " . implode("\ncheck-php-ext: ", $problems) . "\n");
    exit(1);
}
echo "check-php-ext: ok\n";
