--TEST--
Outputs whose room crosses the allocator's size classes (chunk-sized blocks, mappings, moves past 16 MiB, shrinking at hand-over): right text, a usable string, memory within three times input plus output
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip extension only: allocator sizes of the module'); ?>
--INI--
memory_limit=512M
--FILE--
<?php
// Each case: template, variables and the expected output built by hand.
$cases = [];

$m = [];
for ($i = 0; $i < 100000; $i++) {
	$m["key$i"] = "value $i";
}
$cases['a map whose output outgrows the 2 MiB its strings ask for'] = ['{?m*}', ['m' => $m],
	'?' . http_build_query($m, '', '&', PHP_QUERY_RFC3986)];

$l = [];
for ($i = 0; $i < 60000; $i++) {
	$l[] = "item $i";
}
$cases['a list whose spare room in a large block is given back at hand-over'] = ['{l}', ['l' => $l],
	implode(',', array_map('rawurlencode', $l))];

$v = str_repeat('a', 700000);
$cases['a value of 700 KB, whose room stays in whole pages'] = ['{v}', ['v' => $v], $v];

$v = str_repeat('a', (4 << 20) - 4096);
$cases['a value whose room is a mapping, cut in place at hand-over'] = ['{v}', ['v' => $v], $v];

$v = str_repeat(' ', 3 << 20);
$cases['a value that outgrows its mapping'] = ['{v}', ['v' => $v], str_repeat('%20', 3 << 20)];

$v = str_repeat('a', 7000);
$cases['expressions whose text grows from a large block past 1 MiB'] = [str_repeat('{v}', 120),
	['v' => $v], str_repeat($v, 120)];

$v = str_repeat(' ', 10000);
$cases['expressions whose text grows past 32 MiB'] = [str_repeat('{v}', 1500), ['v' => $v],
	str_repeat('%20', 15000000)];

foreach ($cases as $name => [$tpl, $vars, $want]) {
	$input = strlen($tpl);
	array_walk_recursive($vars, function ($v, $k) use (&$input) {
		$input += strlen((string)$v) + strlen((string)$k);
	});
	$base = memory_get_usage();
	memory_reset_peak_usage();
	$got = quorlin($tpl, $vars);
	$peak = memory_get_peak_usage() - $base;
	$bound = 3 * ($input + strlen($got)) + 65536;
	$right = $got === $want;
	// The string must behave as any other: grown and compared again.
	$got .= 'z';
	$right = $right && strlen($got) === strlen($want) + 1 && substr($got, -2) === substr($want, -1) . 'z';
	$ok = $right && $peak <= $bound;
	echo $ok ? 'ok   ' : 'FAIL ', $name, $ok ? '' : sprintf(' (peak %d, bound %d, output %s)',
		$peak, $bound, $right ? 'right' : 'wrong'), "\n";
	unset($got);
}
?>
--EXPECT--
ok   a map whose output outgrows the 2 MiB its strings ask for
ok   a list whose spare room in a large block is given back at hand-over
ok   a value of 700 KB, whose room stays in whole pages
ok   a value whose room is a mapping, cut in place at hand-over
ok   a value that outgrows its mapping
ok   expressions whose text grows from a large block past 1 MiB
ok   expressions whose text grows past 32 MiB
