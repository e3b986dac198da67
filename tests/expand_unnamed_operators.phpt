--TEST--
Operators none + # . / : first character, separators and value encoding
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = [
    'v' => 'a b/c?d#e',
    'e' => '',
    'x' => '1',
    'dots' => 'a.b',
    'slash' => 'a/b',
    'pct' => '%41',
    'list' => ['a', 'b'],
    'list2' => ['a b', 'c/d'],
    'blank' => [''],
    'map' => ['k' => 'v', 'e' => ''],
];
$cases = [
    '{v}', '{+v}', '{#v}', '{.v}', '{/v}', '{.dots}', '{/slash}', '{pct}', '{+pct}', '{#pct}',
    '{e}', '{+e}', '{#e}', '{.e}', '{/e}',
    '{/x,e}', '{/e,x}', '{.x,e,x}', '{#x,e}', '{+x,e}',
    '{list}', '{list*}', '{+list*}', '{#list}', '{#list*}', '{.list}', '{.list*}', '{/list}', '{/list*}',
    '{list2}', '{+list2}', '{#list2*}', '{/list2*}', '{.list2}',
    '{blank}', '{#blank}', '{.blank}', '{/blank*}', '{x,blank}',
    '{map}', '{map*}', '{+map}', '{#map*}', '{.map*}', '{/map}', '{/map*}',
];
foreach ($cases as $t) {
    printf("%-10s [%s]\n", $t, quorlin($t, $vars));
}
?>
--EXPECT--
{v}        [a%20b%2Fc%3Fd%23e]
{+v}       [a%20b/c?d#e]
{#v}       [#a%20b/c?d#e]
{.v}       [.a%20b%2Fc%3Fd%23e]
{/v}       [/a%20b%2Fc%3Fd%23e]
{.dots}    [.a.b]
{/slash}   [/a%2Fb]
{pct}      [%2541]
{+pct}     [%2541]
{#pct}     [#%2541]
{e}        []
{+e}       []
{#e}       [#]
{.e}       [.]
{/e}       [/]
{/x,e}     [/1/]
{/e,x}     [//1]
{.x,e,x}   [.1..1]
{#x,e}     [#1,]
{+x,e}     [1,]
{list}     [a,b]
{list*}    [a,b]
{+list*}   [a,b]
{#list}    [#a,b]
{#list*}   [#a,b]
{.list}    [.a,b]
{.list*}   [.a.b]
{/list}    [/a,b]
{/list*}   [/a/b]
{list2}    [a%20b,c%2Fd]
{+list2}   [a%20b,c/d]
{#list2*}  [#a%20b,c/d]
{/list2*}  [/a%20b/c%2Fd]
{.list2}   [.a%20b,c%2Fd]
{blank}    []
{#blank}   [#]
{.blank}   [.]
{/blank*}  [/]
{x,blank}  [1,]
{map}      [k,v,e]
{map*}     [k=v,e]
{+map}     [k,v,e]
{#map*}    [#k=v,e]
{.map*}    [.k=v.e]
{/map}     [/k,v,e]
{/map*}    [/k=v/e]
