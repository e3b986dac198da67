--TEST--
Map entries: keys always encoded as unreserved, empty values, stored order, explode joiners
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = [
    'm1' => ['a/b' => 'c/d'],
    'm2' => ['a b' => 'c d', "\xC3\xA9" => 'x', '~-._' => '~-._'],
    'm3' => ['k' => null, 'j' => false, 'i' => ''],
    'm4' => ['p' => '%41'],
    'm6' => ['z' => '1', 'a' => '2'],
    'm7' => ['%41' => 'v'],
    'm5' => ['k' => ['x'], 'z' => 'y'],
];
$cases = [
    '{m1}', '{+m1}', '{#m1*}', '{?m1*}', '{?m1}', '{+m1*}',
    '{m2*}', '{;m2*}',
    '{m3}', '{m3*}', '{?m3*}', '{&m3}', '{;m3*}', '{/m3*}', '{.m3*}', '{#m3*}',
    '{m4*}', '{+m4*}',
    '{m6*}', '{/m6*}',
    '{m7*}', '{+m7*}',
    '{m5}',
];
foreach ($cases as $t) {
    printf("%-7s [%s]\n", $t, quorlin($t, $vars));
}
?>
--EXPECTF--
{m1}    [a%2Fb,c%2Fd]
{+m1}   [a%2Fb,c/d]
{#m1*}  [#a%2Fb=c/d]
{?m1*}  [?a%2Fb=c%2Fd]
{?m1}   [?m1=a%2Fb,c%2Fd]
{+m1*}  [a%2Fb=c/d]
{m2*}   [a%20b=c%20d,%C3%A9=x,~-._=~-._]
{;m2*}  [;a%20b=c%20d;%C3%A9=x;~-._=~-._]
{m3}    [k,j,i]
{m3*}   [k,j,i]
{?m3*}  [?k=&j=&i=]
{&m3}   [&m3=k,j,i]
{;m3*}  [;k;j;i]
{/m3*}  [/k/j/i]
{.m3*}  [.k.j.i]
{#m3*}  [#k,j,i]
{m4*}   [p=%2541]
{+m4*}  [p=%2541]
{m6*}   [z=1,a=2]
{/m6*}  [/z=1/a=2]
{m7*}   [%2541=v]
{+m7*}  [%2541=v]

Warning: Array to string conversion in %s on line %d
{m5}    [k,Array,z,y]
