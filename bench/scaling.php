<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Scaling: ns per output byte as templates grow in expressions and arrays in
 * members. All sizes of a row are timed in the same interleaved passes, so
 * that a change of machine load between sizes does not show as a slope. */
require __DIR__ . '/lib.php';

/* $cases: size => [template, variables]; prints one row and its spread
 * over the sizes from $from on. */
function scaling_row(string $label, array $cases, int $from): void
{
	$runners = [];
	$lengths = [];
	foreach ($cases as $size => [$tpl, $vars]) {
		$lengths[$size] = strlen(quorlin($tpl, $vars));
		$runners[$size] = static function (int $n) use ($tpl, $vars) {
			for ($i = 0; $i < $n; $i++) {
				$r = quorlin($tpl, $vars);
			}
			return $r;
		};
	}
	$r = bench_compare($runners);
	printf('  %-32s', $label);
	$judged = [];
	foreach ($lengths as $size => $len) {
		$ns = $r[$size] / $len;
		printf(' %9.3f', $ns);
		if ($size >= $from) {
			$judged[] = $ns;
		}
	}
	$spread = max($judged) / min($judged) - 1;
	printf("   %5.1f%%  %s\n", $spread * 100, $spread <= 0.20 ? 'ok (<= 20%)' : 'MISSED (> 20%)');
}

echo "\n== scaling (ns per output byte)\n";

$sizes = [1, 10, 100, 1000, 10000];
printf("%-34s", 'expressions');
foreach ($sizes as $count) {
	printf(' %9s', number_format($count));
}
echo "   spread 100..10,000\n";
/* Each expression has variables of its own, so that lookups scale too. */
$cases = [];
foreach ($sizes as $count) {
	$tpl = '';
	$vars = [];
	for ($i = 0; $i < $count; $i++) {
		$tpl .= "/item/{v$i}{?q$i}";
		$vars["v$i"] = "value $i";
		$vars["q$i"] = "x$i";
	}
	$cases[$count] = [$tpl, $vars];
}
scaling_row('/item/{vN}{?qN} each', $cases, 100);

$sizes = [10, 100, 1000, 10000, 100000];
printf("%-34s", 'members');
foreach ($sizes as $count) {
	printf(' %9s', number_format($count));
}
echo "   spread 1,000..100,000\n";
$shapes = [
	'list {l}' => ['{l}', false],
	'list {?l*}' => ['{?l*}', false],
	'map {m}' => ['{m}', true],
	'map {?m*}' => ['{?m*}', true],
];
foreach ($shapes as $label => [$tpl, $map]) {
	$cases = [];
	foreach ($sizes as $count) {
		$a = [];
		for ($i = 0; $i < $count; $i++) {
			if ($map) {
				$a["key$i"] = "value $i";
			} else {
				$a[] = "item $i";
			}
		}
		$cases[$count] = [$tpl, [$map ? 'm' : 'l' => $a]];
	}
	scaling_row($label, $cases, 1000);
}
