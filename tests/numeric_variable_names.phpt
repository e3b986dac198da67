--TEST--
Numeric variable names are looked up as $variables[$name] would be
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
// The largest integer key and the digit string just past it, in the text of
// this PHP's integer size (both limits end in 7).
$max = (string)PHP_INT_MAX;
$over = substr($max, 0, -1) . '8';
$names = [$max => 'PHP_INT_MAX', $over => 'PHP_INT_MAX+1'];
$cases = [
    ['{0}', ['z']],
    ['{1}', ['1' => 'x']],
    ['{1}', [1 => 'x']],
    ['{01}', [1 => 'x']],
    ['{01}', ['01' => 'y', 1 => 'x']],
    ['{00}', [0 => 'a', '00' => 'b']],
    ['{0}', [0 => 'a', '00' => 'b']],
    ['{1.5}', ['1.5' => 'f', 1 => 'x']],
    ["{{$max}}", [PHP_INT_MAX => 'max']],
    ["{{$over}}", [$over => 'big']],
    ['{?0}', ['z']],
    ['{1:2}', [1 => 'xyz']],
    ['{1*}', [1 => ['a', 'b']]],
    ['{0,1,2}', ['a', 'b', 'c']],
    ['{/0,2}', ['a', 'b', 'c']],
    ['{;1,x}', [1 => 'one', 'x' => 'ex']],
    ['{-1}', [-1 => 'neg']],
];
foreach ($cases as [$t, $vars]) {
    $out = quorlin($t, $vars, $r);
    printf("%-24s [%s] state %d\n", strtr($t, $names), $out, $r['state']);
}
?>
--EXPECT--
{0}                      [z] state 0
{1}                      [x] state 0
{1}                      [x] state 0
{01}                     [] state 0
{01}                     [y] state 0
{00}                     [b] state 0
{0}                      [a] state 0
{1.5}                    [f] state 0
{PHP_INT_MAX}            [max] state 0
{PHP_INT_MAX+1}          [big] state 0
{?0}                     [?0=z] state 0
{1:2}                    [xy] state 0
{1*}                     [a,b] state 0
{0,1,2}                  [a,b,c] state 0
{/0,2}                   [/a/c] state 0
{;1,x}                   [;1=one;x=ex] state 0
{-1}                     [{-1}] state 3
