--TEST--
No fixed limits: long names, many expressions, many variables, long values and lists
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$name = str_repeat('n', 200000);
var_dump(quorlin('{' . $name . '}', [$name => 'found'], $r), strlen($r['expressions'][0]['vars'][0]['name']));

$out = quorlin(str_repeat('{a}', 10000), ['a' => 'x'], $r);
var_dump($out === str_repeat('x', 10000), count($r['expressions']), $r['state']);

$vars = [];
$names = [];
$expected = [];
for ($i = 1; $i <= 5000; $i++) {
    $vars["v$i"] = $i;
    $names[] = "v$i";
    $expected[] = "v$i=$i";
}
$out = quorlin('{?' . implode(',', $names) . '}', $vars, $r);
var_dump($out === '?' . implode('&', $expected), count($r['expressions'][0]['vars']));

$big = str_repeat('a b', 100000);
var_dump(quorlin('{v}', ['v' => $big]) === str_replace(' ', '%20', $big));
var_dump(quorlin('{v:9999}', ['v' => $big]) === str_replace(' ', '%20', substr($big, 0, 9999)));

$list = range(1, 100000);
var_dump(quorlin('{l}', ['l' => $list]) === implode(',', $list));
var_dump(quorlin('{/l*}', ['l' => $list]) === '/' . implode('/', $list));
?>
--EXPECT--
string(5) "found"
int(200000)
bool(true)
int(10000)
int(0)
bool(true)
int(5000)
bool(true)
bool(true)
bool(true)
bool(true)
