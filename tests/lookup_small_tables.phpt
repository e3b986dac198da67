--TEST--
Variable lookup in small tables, searched bucket by bucket: deleted entries, integer keys among string keys, and tables on both sides of the size where hashing starts
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$deleted = ['a' => '1', 'b' => '2', 'c' => '3'];
unset($deleted['a']);
$readded = ['a' => '1', 'b' => '2'];
unset($readded['a']);
$readded['a'] = 'again';
$mixed = [5 => 'int', 'x' => 'str', 7 => 'seven'];
$table = fn (int $n) => array_combine(array_map(fn ($i) => "v$i", range(1, $n)), range(1, $n));
$holes = $table(9);
unset($holes['v1'], $holes['v2']); // 7 entries in 9 used buckets
$cases = [
	'a deleted entry is not found' => ['{a}', $deleted, ''],
	'entries after a deleted one are found' => ['{c},{b}', $deleted, '3,2'],
	'an entry deleted and added again' => ['{a}', $readded, 'again'],
	'string key among integer keys' => ['{x}', $mixed, 'str'],
	'integer keys by numeric name' => ['{5},{7}', $mixed, 'int,seven'],
	'a name no key has' => ['{y}', $mixed, ''],
	'first and last of eight' => ['{v1},{v8}', $table(8), '1,8'],
	'first and last of nine' => ['{v1},{v9}', $table(9), '1,9'],
	'missing from eight and nine' => ['{v0}{v10}', $table(8) + $table(9), ''],
	'nine buckets with two deleted' => ['{v1}{v2},{v3},{v9}', $holes, ',3,9'],
	'keys of equal length' => ['{ab},{ba}', ['aa' => 0, 'ab' => 1, 'ba' => 2, 'bb' => 3], '1,2'],
];
foreach ($cases as $name => [$template, $variables, $expected]) {
	$got = quorlin($template, $variables);
	echo $got === $expected ? 'ok   ' : "FAIL [$got] ", $name, "\n";
}
?>
--EXPECT--
ok   a deleted entry is not found
ok   entries after a deleted one are found
ok   an entry deleted and added again
ok   string key among integer keys
ok   integer keys by numeric name
ok   a name no key has
ok   first and last of eight
ok   first and last of nine
ok   missing from eight and nine
ok   nine buckets with two deleted
ok   keys of equal length
