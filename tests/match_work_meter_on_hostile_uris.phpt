--TEST--
Template::match(): the work meter stays within its bound, and far below it on URIs written to make the matcher search
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
Runs in a build configured with --enable-quorlin-match-meter:
QUORLIN_CONFIGURE_FLAGS=--enable-quorlin-match-meter bash scripts/test.sh tests/match_work_meter_on_hostile_uris.phpt
--SKIPIF--
<?php
if (!extension_loaded('quorlin')) die('skip quorlin not loaded');
if (!function_exists('quorlin_match_meter')) die('skip needs a build with --enable-quorlin-match-meter');
?>
--FILE--
<?php
/* Work is counted in units (a byte read, compared or hashed; a thread's
 * step; a capture slot copied or compared), the expand-back check
 * included. The bound of every match: 512 x (expressions + variables + 1)
 * x (URI length + 1). The shapes below once took time quadratic in the
 * URI (a search that hashed whole keys at each step, a backward scan
 * without a budget, reruns a URI forces, keys that collide); each must now
 * cost a few units per byte, far from the budget, at every size. */
const C0 = 512;
const HOSTILE = 32;

function reserved_shape(int $n): string
{
    $s = '%2F,';
    for ($i = 0; strlen($s) < intdiv($n, 2); $i++) {
        $s .= 'a' . $i . ',';
    }
    return $s . str_repeat('b', max(0, $n - strlen($s) - 4)) . ',%2F';
}
$query = static function (int $n): string {
    $s = '?';
    for ($i = 0; strlen($s) < $n; $i++) {
        $s .= ($i ? '&' : '') . 'k' . $i . '=v';
    }
    return $s;
};
$many = implode(',', array_map(fn ($i) => "v$i", range(0, 999)));
/* Two maps side by side whose keys overlap: a share too long for the
 * first has no reading, which took a search over the choices of keys. */
$overlap = static function (int $n): string {
    mt_srand(5);
    $w = fn () => ['k', 'v', '=', ',', '/', 'x'][mt_rand(0, 5)] . ['k', 'v', '=', ',', '/', 'x'][mt_rand(0, 5)];
    $m = $o = [];
    for ($i = 0; $i < $n / 10; $i++) {
        $m[$w() . $i % 50] = $w();
        $o[$w() . $i % 50] = $w();
    }
    return (new Quorlin\Template('{+m*}{+n}'))->expand(['m' => $m, 'n' => $o]);
};
$shapes = [
    ['/f/{+rest}', fn ($n) => '/f/' . reserved_shape($n)],
    ['{+base}/users/{id}', fn ($n) => reserved_shape($n) . '/users/7'],
    ['/p{#frag}', fn ($n) => '/p#' . reserved_shape($n)],
    ['{+m*}', fn ($n) => '%2F=1,' . str_repeat('a=1,', intdiv($n, 4)) . '%2F=2'],
    /* Bare keys to the end, the last twice: a key at each implies all the
     * keys after it. */
    ['{+m*}', fn ($n) => '%2F=1,' . implode(',', array_map(fn ($i) => "b$i", range(0, intdiv($n, 6)))) . ',b' . intdiv($n, 6)],
    ['{+m*}{+n}', $overlap],
    /* A literal of 1,000 bytes that the value before it can read. */
    ['{a}' . str_repeat('x', 1000) . '{b}', fn ($n) => str_repeat('x', $n + 1000)],
    ['{.m*}', fn ($n) => '.k=' . str_repeat('a.', intdiv($n, 6)) . 'b=' . str_repeat('c', intdiv($n, 3)) . '.d=v'],
    ['{.m*}', fn ($n) => '.' . implode('.', array_map(fn ($i) => "$i=a", range(0, 40))) . str_repeat('.a', intdiv($n, 2))],
    ['{+base}{/path*}', fn ($n) => '%2F,' . str_repeat('a', $n) . ',%2F,b'],
    ['{+base}{/path*}', fn ($n) => str_repeat('%2F,a,', intdiv($n, 6))],
    ['{?query*}', $query],
    ['{a}{b}', fn ($n) => str_repeat('x', $n)],
    ['{a}{b}{c}{d}', fn ($n) => str_repeat('x', $n)],
    ['{x,y}', fn ($n) => str_repeat(',', $n)],
    ['{' . $many . '}', fn ($n) => str_repeat('a,', intdiv($n, 2))],
    ['/users/{id}/posts/{post}{?page,limit}', fn ($n) => '/users/1/posts/' . str_repeat('w%20', intdiv($n, 4)) . '?page=2'],
];
foreach ($shapes as [$template, $make]) {
    $t = new Quorlin\Template($template);
    $worst = 0.0;
    foreach ([0, 1, 100, 1 << 10, 1 << 13, 1 << 16] as $n) {
        $uri = $make($n);
        $t->match($uri);
        $m = quorlin_match_meter();
        if ($m['length'] !== strlen($uri)) {
            echo "meter not read for $template\n";
        }
        if ($m['unchecked_faults'] !== 0) {
            echo "$template: an answer given without the expand-back check does not expand back\n";
        }
        $per = $m['work'] / ($m['scale'] * ($m['length'] + 1));
        if ($per > C0) {
            printf("%s at %d bytes: %d units, above the bound\n", $template, strlen($uri), $m['work']);
        }
        if ($n >= 1 << 10) {
            $worst = max($worst, $per);
        }
    }
    if (str_starts_with($template, '{v0,')) {
        /* Many variables in one expression: within the bound only. */
        echo "{v0,...,v999}                            within the bound\n";
        continue;
    }
    printf("%-40s %s\n", substr($template, 0, 40),
           $worst <= HOSTILE ? 'a few units a byte' : sprintf('%.1f units a byte and variable', $worst));
}
echo "done\n";
?>
--EXPECT--
/f/{+rest}                               a few units a byte
{+base}/users/{id}                       a few units a byte
/p{#frag}                                a few units a byte
{+m*}                                    a few units a byte
{+m*}                                    a few units a byte
{+m*}{+n}                                a few units a byte
{a}xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx a few units a byte
{.m*}                                    a few units a byte
{.m*}                                    a few units a byte
{+base}{/path*}                          a few units a byte
{+base}{/path*}                          a few units a byte
{?query*}                                a few units a byte
{a}{b}                                   a few units a byte
{a}{b}{c}{d}                             a few units a byte
{x,y}                                    a few units a byte
{v0,...,v999}                            within the bound
/users/{id}/posts/{post}{?page,limit}    a few units a byte
done
