--TEST--
Variable lookup by name: names of every length up to past two words, near misses, numeric names, packed arrays and small tables read in any order
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = [];
for ($n = 1; $n <= 20; $n++) {
	$vars[str_repeat('n', $n)] = "len$n";
	$vars[str_repeat('n', $n - 1) . 'm'] = "other$n";
}
$cases = [];
for ($n = 1; $n <= 20; $n++) {
	$cases["name of $n bytes"] = ['{' . str_repeat('n', $n) . '}', $vars, "len$n"];
}
/* A small table is tried first at the bucket after the last one found, so
 * that names in the array's order are found at once; any other order, a
 * deleted bucket or a missing name still finds what $variables[$name]
 * does. */
$abcd = ['a' => 1, 'b' => 2, 'c' => 3, 'd' => 4];
$holes = $abcd;
unset($holes['b'], $holes['d']);
$eight = array_combine(range('a', 'h'), range(1, 8));
$cases += [
	'small table, names in its order' => ['{a}{b}{c}{d}', $abcd, '1234'],
	'small table, names in reverse order' => ['{d}{c}{b}{a}', $abcd, '4321'],
	'small table, names out of order and repeated' => ['{c}{a}{c}{/b,d,a}{?d,d}', $abcd, '313/2/4/1?d=4&d=4'],
	'small table with deleted buckets' => ['{a}{b}{c}{d}{a}{c}', $holes, '1313'],
	'missing names between found ones' => ['{a}{x}{b}{y}{c}{zz}{d}', $abcd, '1234'],
	'the last bucket, then the first' => ['{h}{a}{h}{g}{b}', $eight, '81872'],
];
$cases += [
	'names differing in the first byte only' => ['{xbcdefghi}', ['abcdefghi' => 'a', 'xbcdefghi' => 'x'], 'x'],
	'names differing in the middle only' => ['{abcdXfghijkl}', ['abcdefghijkl' => 'a', 'abcdXfghijkl' => 'x'], 'x'],
	'a longer key is not a match' => ['{abc}', ['abcd' => 'x'], ''],
	'a shorter key is not a match' => ['{abcd}', ['abc' => 'x'], ''],
	'numeric name finds an integer key' => ['{1}', ['1' => 'one', 'x' => 'y'], 'one'],
	'numeric name in a list' => ['{0},{2}', ['a', 'b', 'c'], 'a,c'],
	'a minus sign is not a name byte' => ['{-1}', [-1 => 'minus'], '{-1}'],
	'name with a leading zero only as a string key' => ['{01}', [1 => 'int', '01' => 'str'], 'str'],
	'string name in a list finds nothing' => ['{a}', ['x', 'y'], ''],
	'dotted name' => ['{a.b}', ['a.b' => 'dot', 'a' => 'no'], 'dot'],
	'name with a triplet is looked up as written' => ['{a%20b}', ['a%20b' => 'pct', 'a b' => 'no'], 'pct'],
	'empty variables' => ['{a}{b}', [], ''],
	'many variables' => ['{k999}{k0}', array_combine(array_map(fn ($i) => "k$i", range(0, 999)), range(0, 999)), '9990'],
];
foreach ($cases as $name => [$template, $variables, $expected]) {
	$got = quorlin($template, $variables);
	echo $got === $expected ? 'ok   ' : "FAIL [$got] ", $name, "\n";
}
?>
--EXPECT--
ok   name of 1 bytes
ok   name of 2 bytes
ok   name of 3 bytes
ok   name of 4 bytes
ok   name of 5 bytes
ok   name of 6 bytes
ok   name of 7 bytes
ok   name of 8 bytes
ok   name of 9 bytes
ok   name of 10 bytes
ok   name of 11 bytes
ok   name of 12 bytes
ok   name of 13 bytes
ok   name of 14 bytes
ok   name of 15 bytes
ok   name of 16 bytes
ok   name of 17 bytes
ok   name of 18 bytes
ok   name of 19 bytes
ok   name of 20 bytes
ok   small table, names in its order
ok   small table, names in reverse order
ok   small table, names out of order and repeated
ok   small table with deleted buckets
ok   missing names between found ones
ok   the last bucket, then the first
ok   names differing in the first byte only
ok   names differing in the middle only
ok   a longer key is not a match
ok   a shorter key is not a match
ok   numeric name finds an integer key
ok   numeric name in a list
ok   a minus sign is not a name byte
ok   name with a leading zero only as a string key
ok   string name in a list finds nothing
ok   dotted name
ok   name with a triplet is looked up as written
ok   empty variables
ok   many variables
