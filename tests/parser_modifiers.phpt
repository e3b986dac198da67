--TEST--
Prefix and explode modifiers: valid forms, malformed forms, and what the report keeps of each
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = ['a' => 'abc', 'b' => 'B', 'a%20b' => 'sp'];
$cases = [
    '{a:9999}',
    '{a:1}{b:10}{c:100}{d:1000}',
    '{a*}',
    '{a*,b:2}',
    '{a:2,b*}',
    '{a,}',
    '{*}',
    '{:1}',
    '{a%20b}',
    '{a:0}',
    '{a:01}',
    '{a:10000}',
    '{a:12345,b}',
    '{a:x,b}',
    '{a:}',
    '{a:,b}',
    '{a::1}',
    '{a:1x,b}',
    '{a%2}',
    '{a*b}',
    '{a**}',
];
foreach ($cases as $t) {
    $out = quorlin($t, $vars, $r);
    $recs = [];
    foreach ($r['expressions'] as $e) {
        $vs = [];
        foreach ($e['vars'] as $v) {
            $vs[] = [$v['name'], $v['length'], $v['explode']];
        }
        $recs[] = ($e['error'] ? 'error ' : '') . json_encode($vs);
    }
    printf("%s => [%s] state %d: %s\n", $t, $out, $r['state'], implode(' ', $recs));
}
?>
--EXPECT--
{a:9999} => [abc] state 0: [["a",9999,false]]
{a:1}{b:10}{c:100}{d:1000} => [aB] state 0: [["a",1,false]] [["b",10,false]] [["c",100,false]] [["d",1000,false]]
{a*} => [abc] state 0: [["a",0,true]]
{a*,b:2} => [abc,B] state 0: [["a",0,true],["b",2,false]]
{a:2,b*} => [ab,B] state 0: [["a",2,false],["b",0,true]]
{a,} => [abc] state 0: [["a",0,false],["",0,false]]
{*} => [] state 0: [["",0,true]]
{:1} => [] state 0: [["",1,false]]
{a%20b} => [sp] state 0: [["a%20b",0,false]]
{a:0} => [{a:0}] state 3: error [["a:0",0,false]]
{a:01} => [{a:01}] state 3: error [["a:01",0,false]]
{a:10000} => [{a:10000}] state 3: error [["a:10000",0,false]]
{a:12345,b} => [{a:12345,b}] state 3: error [["a:12345",0,false],["b",0,false]]
{a:x,b} => [{a:x,b}] state 3: error [["a:x",0,false],["b",0,false]]
{a:} => [{a:}] state 3: error []
{a:,b} => [{a:,b}] state 3: error [["a:,b",0,false]]
{a::1} => [{a::1}] state 3: error [["a::1",0,false]]
{a:1x,b} => [{a:1x,b}] state 3: error [["a:1x",0,false],["b",0,false]]
{a%2} => [{a%2}] state 3: error [["a%2",0,false]]
{a*b} => [{a*b}] state 3: error [["a*b",0,false]]
{a**} => [{a**}] state 3: error [["a*",0,true]]
