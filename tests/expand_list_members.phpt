--TEST--
List members: null and false render empty but still count, nested arrays render as Array, keys are not rendered
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = [
    'l1' => ['a', null, 'b'],
    'l2' => [true, false],
    'l3' => [['nested'], 'y'],
    'l4' => [5 => 'five', 2 => 'two', 9 => 'nine'],
    'l5' => ['', ''],
    'l6' => [null],
    'l7' => ['1' => 'a', '2' => 'b'],
];
$cases = [
    '{l1}', '{?l1*}', '{;l1*}', '{/l1*}', '{.l1}',
    '{l2}', '{?l2*}',
    '{l4}', '{?l4*}', '{l4:2}',
    '{l5}', '{?l5}', '{?l5*}', '{;l5*}', '{#l5}',
    '{l6}', '{&l6*}', '{;l6}',
    '{l7}', '{?l7}',
    '{l3}',
];
foreach ($cases as $t) {
    printf("%-7s [%s]\n", $t, quorlin($t, $vars));
}
?>
--EXPECTF--
{l1}    [a,,b]
{?l1*}  [?l1=a&l1=&l1=b]
{;l1*}  [;l1=a;l1;l1=b]
{/l1*}  [/a//b]
{.l1}   [.a,,b]
{l2}    [1,]
{?l2*}  [?l2=1&l2=]
{l4}    [five,two,nine]
{?l4*}  [?l4=five&l4=two&l4=nine]
{l4:2}  [five,two,nine]
{l5}    [,]
{?l5}   [?l5=,]
{?l5*}  [?l5=&l5=]
{;l5*}  [;l5;l5]
{#l5}   [#,]
{l6}    []
{&l6*}  [&l6=]
{;l6}   [;l6]
{l7}    [a,b]
{?l7}   [?l7=a,b]

Warning: Array to string conversion in %s on line %d
{l3}    [Array,y]
