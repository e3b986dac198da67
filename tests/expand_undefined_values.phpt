--TEST--
Absent names, null values and empty arrays are undefined and write nothing, not even the first character
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = ['a' => '1', 'b' => '2', 'n' => null, 'el' => [], 'nl' => [null]];
$cases = [
    '{missing}', '{A}', '{n}', '{el}', '{el*}', '{n:3}',
    '{#n}', '{#missing,n,el}', '{?n,el}', '{;el*}', '{/el*}',
    '{/n,a}', '{.a,n,b}', '{a,missing,b}', '{?missing,a,el,b}', '{&el,a}', '{+n,a}', '{;n,b}',
    '{nl}', '{#nl}', '{?nl}', '{?nl*}', '{;nl}', '{a,nl}',
];
foreach ($cases as $t) {
    $out = quorlin($t, $vars, $r);
    printf("%-18s [%s] state %d\n", $t, $out, $r['state']);
}
?>
--EXPECT--
{missing}          [] state 0
{A}                [] state 0
{n}                [] state 0
{el}               [] state 0
{el*}              [] state 0
{n:3}              [] state 0
{#n}               [] state 0
{#missing,n,el}    [] state 0
{?n,el}            [] state 0
{;el*}             [] state 0
{/el*}             [] state 0
{/n,a}             [/1] state 0
{.a,n,b}           [.1.2] state 0
{a,missing,b}      [1,2] state 0
{?missing,a,el,b}  [?a=1&b=2] state 0
{&el,a}            [&a=1] state 0
{+n,a}             [1] state 0
{;n,b}             [;b=2] state 0
{nl}               [] state 0
{#nl}              [#] state 0
{?nl}              [?nl=] state 0
{?nl*}             [?nl=] state 0
{;nl}              [;nl] state 0
{a,nl}             [1,] state 0
