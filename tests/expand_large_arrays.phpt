--TEST--
Lists and maps large enough to take their room at once from the lengths of their strings
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$check = function (string $name, string $got, string $expected) {
	echo $got === $expected ? 'ok   ' : 'FAIL ', $name, "\n";
};

// Short entries first, long ones after: room taken from the lengths, and
// nothing to grow.
$short_then_long = [];
for ($i = 0; $i < 200; $i++) {
	$short_then_long[] = $i < 64 ? 'a' : str_repeat('b', 300);
}
$check('list whose entries grow after the first ones',
	quorlin('{l}', ['l' => $short_then_long]), implode(',', $short_then_long));

// Entries that need encoding after many that need none: the output
// outgrows the lengths of the strings and grows from there.
$mixed = [];
for ($i = 0; $i < 500; $i++) {
	$mixed[] = $i < 100 ? "item$i" : "item $i \xC3\xBC";
}
$check('list whose later entries need encoding',
	quorlin('{?l*}', ['l' => $mixed]),
	'?' . implode('&', array_map(fn ($s) => 'l=' . rawurlencode($s), $mixed)));

$map = [];
for ($i = 0; $i < 3000; $i++) {
	$map["key $i"] = $i % 7 ? "value/$i" : '';
}
$pairs = [];
foreach ($map as $k => $v) {
	$pairs[] = rawurlencode($k) . ($v === '' ? '' : ',' . str_replace('/', '%2F', $v));
}
$check('map of 3000 entries, some values empty', quorlin('{m}', ['m' => $map]), implode(',', $pairs));

$pairs = [];
foreach ($map as $k => $v) {
	$pairs[] = rawurlencode($k) . ($v === '' ? '' : '=' . $v);
}
$check('exploded map under + keeps reserved characters in values',
	quorlin('{+m*}', ['m' => $map]), implode(',', $pairs));

$ints = range(1, 1000);
$check('list of integers', quorlin('{/l*}', ['l' => $ints]), '/' . implode('/', $ints));

$nulls = array_fill(0, 300, null);
$check('list of nulls keeps its joiners', quorlin('{l}', ['l' => $nulls]), str_repeat(',', 299));

// Output of more than 2 MiB, whose room is faulted in at once.
$big = [];
for ($i = 0; $i < 120000; $i++) {
	$big["key$i"] = "value $i";
}
$pairs = [];
foreach ($big as $k => $v) {
	$pairs[] = $k . '=' . rawurlencode($v);
}
$check('map whose output passes 2 MiB', quorlin('{?m*}', ['m' => $big]), '?' . implode('&', $pairs));

// The first entries pass unchanged, the rest is encoded three bytes a
// byte: the output outgrows room of more than 2 MiB taken ahead.
$uneven = array_fill(0, 100, 'a');
for ($i = 0; $i < 3000; $i++) {
	$uneven[] = str_repeat(' ', 1000);
}
$check('list that outgrows its room past 2 MiB', quorlin('{l}', ['l' => $uneven]),
	implode(',', array_map('rawurlencode', $uneven)));
?>
--EXPECT--
ok   list whose entries grow after the first ones
ok   list whose later entries need encoding
ok   map of 3000 entries, some values empty
ok   exploded map under + keeps reserved characters in values
ok   list of integers
ok   list of nulls keeps its joiners
ok   map whose output passes 2 MiB
ok   list that outgrows its room past 2 MiB
