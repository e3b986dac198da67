--TEST--
Lists and maps whose large entries sit where a sample would over- or underestimate them: right output, memory within three times input plus output
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip extension only: memory layout of the module'); ?>
--INI--
memory_limit=512M
--FILE--
<?php
// Each case: template, variables, the expected output built by hand, and the
// variable specifications the template holds. The call's added peak memory
// must stay within 3 x (input + output) + 48 B per specification + 64 KiB.
// (Under USE_ZEND_ALLOC=0 the counters do not move and only the output is
// checked.)
$big = fn (string $c, int $n) => str_repeat($c, $n);
$cases = [];

$l = array_fill(0, 20000, 'a');
for ($k = 0; $k < 64; $k++) {
	$l[intdiv(20000 * $k, 64)] = $big('b', 16384);
}
$cases['large strings at evenly spaced slots'] = ['{l}', ['l' => $l], implode(',', $l), 1];

$m = [];
for ($i = 0; $i < 20000; $i++) {
	$m["k$i"] = $i % 313 ? 'a' : $big('c', 16384);
}
$cases['large values spread over an exploded map'] = ['{?m*}', ['m' => $m],
	'?' . http_build_query($m, '', '&', PHP_QUERY_RFC3986), 1];

$l = array_merge([$big('h', 1 << 19), $big('h', 1 << 19)], array_fill(0, 20000, 'a'));
$cases['large strings at the head'] = ['{l}', ['l' => $l], implode(',', $l), 1];

$l = array_merge(array_fill(0, 20000, 'a'), [$big(' ', 1 << 18), $big(' ', 1 << 18)]);
$cases['large strings to encode at the tail'] = ['{l}', ['l' => $l],
	implode(',', array_map('rawurlencode', $l)), 1];

$l = [];
for ($i = 0; $i < 64; $i++) {
	$l[] = new class { function __toString(): string { return str_repeat('o', 20000); } };
}
for ($i = 0; $i < 10000; $i++) {
	$l[] = $i;
}
$cases['large objects, then many integers'] = ['{l}', ['l' => $l],
	implode(',', array_map('strval', $l)), 1];

$m = [];
for ($i = 0; $i < 64; $i++) {
	$m[$big('k', 16384) . " $i"] = 'v';
}
$cases['large keys'] = ['{m*}', ['m' => $m],
	implode(',', array_map(fn ($k) => rawurlencode($k) . '=v', array_keys($m))), 1];

$cases['one variable named 100,000 times'] = ['{' . rtrim(str_repeat('a,', 100000), ',') . '}',
	['a' => 'x'], rtrim(str_repeat('x,', 100000), ','), 100000];

$l = array_fill(0, 5000, "\xE2\x82\xAC \xFF");
$cases['a list that outgrows the lengths of its strings'] = ['{+l}', ['l' => $l],
	implode(',', array_fill(0, 5000, '%E2%82%AC%20%EF%BF%BD')), 1];

foreach ($cases as $name => [$tpl, $vars, $want, $specs]) {
	$input = strlen($tpl);
	array_walk_recursive($vars, function ($v, $k) use (&$input) {
		$input += strlen((string)$v) + strlen((string)$k);
	});
	$base = memory_get_usage();
	memory_reset_peak_usage();
	$got = quorlin($tpl, $vars);
	$peak = memory_get_peak_usage() - $base;
	$bound = 3 * ($input + strlen($got)) + 48 * $specs + 65536;
	$ok = $got === $want && $peak <= $bound;
	echo $ok ? 'ok   ' : 'FAIL ', $name, $ok ? '' : sprintf(' (peak %d, bound %d, output %s)',
		$peak, $bound, $got === $want ? 'right' : 'wrong'), "\n";
	unset($got);
}
?>
--EXPECT--
ok   large strings at evenly spaced slots
ok   large values spread over an exploded map
ok   large strings at the head
ok   large strings to encode at the tail
ok   large objects, then many integers
ok   large keys
ok   one variable named 100,000 times
ok   a list that outgrows the lengths of its strings
