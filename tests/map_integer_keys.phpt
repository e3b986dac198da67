--TEST--
Integer keys inside a map render as their decimal text
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = [
    'm' => ['k' => 'v', 3 => 'w'],
    'first' => [3 => 'w', 'k' => 'v'],
    'neg' => [-5 => 'n', 'k' => 'v'],
    'emp' => [7 => '', 'k' => 'v'],
    'big' => [PHP_INT_MAX => 'max', PHP_INT_MIN => 'min', 'k' => 'v'],
    'numstr' => ['10' => 'a', 'b' => 'c'],
];
$cases = [
    '{m*}', '{m}', '{?m*}', '{;m}', '{/m*}', '{+m*}', '{?m}',
    '{first*}', '{first}',
    '{neg*}',
    '{emp}', '{?emp*}', '{;emp*}',
    '{big*}',
    '{numstr*}',
];
// The integer limits differ between 32- and 64-bit PHP; their exact text is
// shown by name so that the expectation holds on both.
$limits = [(string)PHP_INT_MAX => 'PHP_INT_MAX', (string)PHP_INT_MIN => 'PHP_INT_MIN'];
foreach ($cases as $t) {
    printf("%-10s [%s]\n", $t, strtr(quorlin($t, $vars), $limits));
}
?>
--EXPECT--
{m*}       [k=v,3=w]
{m}        [k,v,3,w]
{?m*}      [?k=v&3=w]
{;m}       [;m=k,v,3,w]
{/m*}      [/k=v/3=w]
{+m*}      [k=v,3=w]
{?m}       [?m=k,v,3,w]
{first*}   [3=w,k=v]
{first}    [3,w,k,v]
{neg*}     [-5=n,k=v]
{emp}      [7,k,v]
{?emp*}    [?7=&k=v]
{;emp*}    [;7;k=v]
{big*}     [PHP_INT_MAX=max,PHP_INT_MIN=min,k=v]
{numstr*}  [10=a,b=c]
