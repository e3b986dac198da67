--TEST--
Integers, floats, booleans and Stringable objects expand through their string form
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--INI--
precision=14
--FILE--
<?php
class Str {
    function __construct(private string $s) {}
    function __toString(): string { return $this->s; }
}
$vars = [
    'i' => 42, 'neg' => -7, 'zero' => 0, 'intmax' => PHP_INT_MAX,
    'fl' => 1.5, 'fl2' => -0.5, 'big' => 1e100, 'third' => 1 / 3,
    't' => true, 'f' => false,
    'o' => new Str('a b'),
    'l' => [1, 2.5, true, false, new Str('x/y')],
    'm' => ['i' => 3, 'b' => true, 'f' => false, 'o' => new Str('')],
];
$cases = [
    '{i}', '{?i}', '{neg}', '{zero}', '{;zero}', '{intmax}', '{i*}', '{;i*}', '{i:1}',
    '{fl}', '{fl2}', '{big}', '{+big}', '{third}',
    '{t}', '{f}', '{?t,f}', '{;f}', '{#f}', '{i,f,i}',
    '{o}', '{+o}', '{?o}', '{o:1}',
    '{l}', '{+l}', '{?l*}', '{m*}', '{?m*}', '{m}',
];
// The integer limits differ between 32- and 64-bit PHP; their exact text is
// shown by name so that the expectation holds on both.
$limits = [(string)PHP_INT_MAX => 'PHP_INT_MAX'];
foreach ($cases as $t) {
    printf("%-9s [%s]\n", $t, strtr(quorlin($t, $vars), $limits));
}
ini_set('precision', '5');
printf("%-9s [%s]\n", 'precision 5', quorlin('{third},{fl}', $vars));
?>
--EXPECT--
{i}       [42]
{?i}      [?i=42]
{neg}     [-7]
{zero}    [0]
{;zero}   [;zero=0]
{intmax}  [PHP_INT_MAX]
{i*}      [42]
{;i*}     [;i=42]
{i:1}     [4]
{fl}      [1.5]
{fl2}     [-0.5]
{big}     [1.0E%2B100]
{+big}    [1.0E+100]
{third}   [0.33333333333333]
{t}       [1]
{f}       []
{?t,f}    [?t=1&f=]
{;f}      [;f]
{#f}      [#]
{i,f,i}   [42,,42]
{o}       [a%20b]
{+o}      [a%20b]
{?o}      [?o=a%20b]
{o:1}     [a]
{l}       [1,2.5,1,,x%2Fy]
{+l}      [1,2.5,1,,x/y]
{?l*}     [?l=1&l=2.5&l=1&l=&l=x%2Fy]
{m*}      [i=3,b=1,f,o]
{?m*}     [?i=3&b=1&f=&o=]
{m}       [i,3,b,1,f,o]
precision 5 [0.33333,1.5]
