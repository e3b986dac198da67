<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Template::match() of two builds of the module on the same random cases:
 *   php scripts/compare-match-builds.php OLD.so NEW.so [seed] [rounds]
 * Each build runs in a PHP of its own and writes one line per case (the
 * template, the URI, the result); the lines are then compared. A case where
 * the old build answers and the new one answers differently fails; cases
 * where only the old one gives null are counted and listed. A changed answer
 * that the polyfill gives too, or that choice rules 1 and 2 prefer to the
 * old one (the expressions' texts, leftmost longest, then the variables'
 * shares, earlier ones longest), is counted as a correction and listed; any
 * other change fails. Run it without the module
 * loaded (php -n), so that the polyfill can load. */

if ($argc >= 4 && $argv[1] === '--run') {
    run_cases((int)$argv[2], (int)$argv[3]);
    exit(0);
}
[$old, $new] = [$argv[1] ?? '', $argv[2] ?? ''];
$seed = (int)($argv[3] ?? 1);
$rounds = (int)($argv[4] ?? 20000);
if (!is_file($old) || !is_file($new)) {
    fwrite(STDERR, "usage: php scripts/compare-match-builds.php OLD.so NEW.so [seed] [rounds]\n");
    exit(2);
}
$lines = [];
foreach ([$old, $new] as $so) {
    $out = shell_exec(escapeshellarg(PHP_BINARY) . ' -n -d ' . escapeshellarg("extension=$so") . ' '
        . escapeshellarg(__FILE__) . " --run $seed $rounds");
    $lines[] = explode("\n", rtrim((string)$out, "\n"));
}
if (count($lines[0]) !== count($lines[1])) {
    fwrite(STDERR, "compare: the builds ran different cases\n");
    exit(1);
}
require __DIR__ . '/../polyfill/src/Polyfill/load.php';
$changed = 0;
$corrected = [];
$gained = [];
foreach ($lines[0] as $i => $a) {
    $b = $lines[1][$i];
    if ($a === $b) {
        continue;
    }
    [$t, $u, $normalize, $ra] = json_decode($a, true);
    [, , , $rb] = json_decode($b, true);
    if ($ra === null) {
        $gained[] = [$t, $u, $rb];
        continue;
    }
    $poly = (new Quorlin\Polyfill\Matcher(Quorlin\Polyfill\Engine::compile($t)))->match($u, $normalize);
    if (json_encode($poly, JSON_INVALID_UTF8_SUBSTITUTE | JSON_PARTIAL_OUTPUT_ON_ERROR) === json_encode($rb)
        || ($rb !== null && preferred($t, $rb, $ra) > 0)) {
        $corrected[] = [$t, $u, $ra, $rb];
        continue;
    }
    $changed++;
    fwrite(STDERR, "compare: an answer changed: template " . json_encode($t) . " uri " . json_encode($u)
        . "\n  old " . json_encode($ra) . "\n  new " . json_encode($rb) . "\n");
}
foreach ($corrected as [$t, $u, $ra, $rb]) {
    echo "  corrected: template " . json_encode($t) . " uri " . json_encode($u)
        . "\n    old " . json_encode($ra) . "\n    new " . json_encode($rb) . "\n";
}
foreach ($gained as [$t, $u, $r]) {
    echo "  null -> answer: template " . json_encode($t) . " uri " . json_encode($u) . " => " . json_encode($r) . "\n";
}
printf("compare: seed %d, %d cases, %d answers changed, %d corrections (the polyfill's answer or preferred by rules 1 and 2), %d nulls became answers, %d answers became null\n",
    $seed, count($lines[0]), $changed, count($corrected), count(array_filter($gained, fn ($g) => $g[2] !== null)),
    count(array_filter($gained, fn ($g) => $g[2] === null)));
exit($changed ? 1 : 0);

/* The texts each answer gives each expression and each variable of the
 * template, as lengths: rule 1 compares the expressions' lengths from the
 * left, rule 2 then the variables'. > 0 when $a is preferred. */
function preferred(string $t, array $a, array $b): int
{
    if (!preg_match_all('/\{([+#.\/;?&]?)([^{}]*)\}/', $t, $m, PREG_SET_ORDER)) {
        return 0;
    }
    $lengths = static function (array $vars) use ($m): array {
        $e = [];
        $v = [];
        foreach ($m as [$whole, $op, $body]) {
            $e[] = strlen(Quorlin\Polyfill\Engine::expandForm(Quorlin\Polyfill\Engine::compile($whole), $vars));
            foreach (explode(',', $body) as $spec) {
                $v[] = strlen(Quorlin\Polyfill\Engine::expandForm(Quorlin\Polyfill\Engine::compile('{' . $op . $spec . '}'), $vars));
            }
        }
        return array_merge($e, $v);
    };
    return $lengths($a) <=> $lengths($b);
}

function pick(array $xs) { return $xs[mt_rand(0, count($xs) - 1)]; }

function text(int $max): string
{
    static $bits = ['a', 'b', 'Z', '0', '7', '-', '.', '_', '~', ',', '=', '&', ';', '/', '?', '#', ':', '@', '!',
        '+', '*', "'", '(', '$', '[', ' ', '%', '%41', '%2C', '%zz', "\xC3\xA9", "\xFF", '"', '|', 'ab', '1', '-1', ''];
    $s = '';
    for ($i = mt_rand(0, $max); $i > 0; $i--) {
        $s .= pick($bits);
    }
    return $s;
}

function value()
{
    switch (mt_rand(0, 9)) {
        case 0: return null;
        case 1: return mt_rand(-5, 500);
        case 2: case 3: $l = []; for ($i = mt_rand(0, 3); $i > 0; $i--) { $l[] = text(3); } return $l;
        case 4: case 5: $m = []; for ($i = mt_rand(1, 3); $i > 0; $i--) { $m[pick(['k', 'a', 'x', '', 'ab', '1', text(2)])] = text(3); } return $m;
        default: return text(4);
    }
}

/* Templates of 1..4 expressions, with unique or repeated names (prefixes
 * of the same name included). */
function template(): string
{
    $unique = mt_rand(0, 1);
    $names = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'k', 'm', 'n', 'q', 'a.b', '0'];
    shuffle($names);
    $t = pick(['', '/', 'x', '/users/', '?', '#', 'a.b']);
    for ($e = mt_rand(1, 4); $e > 0; $e--) {
        $vs = [];
        for ($v = mt_rand(1, 3); $v > 0; $v--) {
            $name = $unique ? array_pop($names) : pick(['x', 'y', 'z']);
            $vs[] = $name . pick(['', '', '', '*', ':' . mt_rand(1, 4)]);
        }
        $t .= '{' . pick(['', '', '+', '#', '.', '/', ';', '?', '&']) . implode(',', $vs) . '}' . pick(['', '', '/', ',', '.', '-', '?']);
    }
    return $t;
}

function mutate(string $u): string
{
    if ($u === '') {
        return pick(['', 'a', ',']);
    }
    $i = mt_rand(0, strlen($u) - 1);
    switch (mt_rand(0, 2)) {
        case 0: return substr($u, 0, $i) . substr($u, $i + 1);
        case 1: return substr($u, 0, $i) . pick([',', '&', '=', '/', '%2C', 'a', '.']) . substr($u, $i);
        default: return $u . $u;
    }
}

function run_cases(int $seed, int $rounds): void
{
    mt_srand($seed);
    for ($r = 0; $r < $rounds; $r++) {
        $t = template();
        $tpl = new Quorlin\Template($t);
        $vars = [];
        foreach (['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'k', 'm', 'n', 'q', 'a.b', '0', 'x', 'y', 'z'] as $n) {
            if (mt_rand(0, 2)) {
                $vars[$n] = value();
            }
        }
        $u = $tpl->expand($vars);
        foreach ([$u, mutate($u), text(5)] as $i => $uri) {
            foreach ([false, true] as $normalize) {
                echo json_encode([$t, $uri, $normalize, $tpl->match($uri, $normalize)], JSON_INVALID_UTF8_SUBSTITUTE | JSON_PARTIAL_OUTPUT_ON_ERROR), "\n";
            }
        }
    }
}
