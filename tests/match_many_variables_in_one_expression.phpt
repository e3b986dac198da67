--TEST--
Template::match(): expansions of one expression of 100 variables match and expand back, under every operator, with and without explode
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
Where many variables can take the next piece, the threads of the match
meet at each variable's choice and go on as one, so the work stays within
the budget (the polyfill once listed every variable a thread could reach
and ran out of it).
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
mt_srand(21);
$names = [];
for ($i = 0; $i < 100; $i++) {
    $names[] = "x$i";
}
foreach (['', '+', '#', '.', '/', ';', '?', '&'] as $op) {
    foreach (['', '*'] as $mod) {
        $t = new Quorlin\Template('{' . $op . implode($mod . ',', $names) . $mod . '}{+tail}');
        $back = 0;
        for ($k = 0; $k < 10; $k++) {
            $vars = ['tail' => '/z'];
            foreach ($names as $n) {
                if (mt_rand(0, 2) === 0) {
                    $vars[$n] = mt_rand(0, 3) ? 'v' . mt_rand(0, 9) : ['a', 'b'];
                }
            }
            $uri = $t->expand($vars);
            $r = $t->match($uri);
            $back += $r !== null && $t->expand($r) === $uri;
        }
        echo '{', $op, "x0$mod,...,x99$mod}: $back of 10 expand back\n";
    }
}
?>
--EXPECT--
{x0,...,x99}: 10 of 10 expand back
{x0*,...,x99*}: 10 of 10 expand back
{+x0,...,x99}: 10 of 10 expand back
{+x0*,...,x99*}: 10 of 10 expand back
{#x0,...,x99}: 10 of 10 expand back
{#x0*,...,x99*}: 10 of 10 expand back
{.x0,...,x99}: 10 of 10 expand back
{.x0*,...,x99*}: 10 of 10 expand back
{/x0,...,x99}: 10 of 10 expand back
{/x0*,...,x99*}: 10 of 10 expand back
{;x0,...,x99}: 10 of 10 expand back
{;x0*,...,x99*}: 10 of 10 expand back
{?x0,...,x99}: 10 of 10 expand back
{?x0*,...,x99*}: 10 of 10 expand back
{&x0,...,x99}: 10 of 10 expand back
{&x0*,...,x99*}: 10 of 10 expand back
