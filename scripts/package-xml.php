<?php
// Rewrites the <contents> of package.xml from the files git tracks that
// belong in the PECL archive. With --check it changes nothing and exits 1
// when package.xml lists a different set of files.
// Usage: php scripts/package-xml.php [--check]

chdir(dirname(__DIR__));

// Which tracked files ship, and with which PEAR role. First match wins.
const RULES = [
    '#^(config\.m4|config\.w32|[^/]+\.stub\.php|[^/]+_arginfo\.h|php_quorlin\.h)$#' => 'src',
    '#^(engine|module)/#' => 'src',
    '#^tests/#' => 'test',
    '#^examples/#' => 'doc',
    '#^(README(\.md)?|LICENSE|COPYING|CREDITS)$#' => 'doc',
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

$xml = file_get_contents('package.xml');
$wanted = wanted_files();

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
    if ($problems) {
        fwrite(STDERR, implode("\n", $problems) . "\nrun: php scripts/package-xml.php\n");
        exit(1);
    }
    exit(0);
}

file_put_contents('package.xml', str_replace(contents_block($xml), render($wanted), $xml));
echo 'package.xml lists ' . count($wanted) . " files\n";
