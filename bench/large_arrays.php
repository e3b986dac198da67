<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Large lists and maps beside the PHP a user would write for the same URL:
 * implode() over rawurlencode() for lists, http_build_query() for exploded
 * maps. The output grows from what has been written, so this is where the
 * cost of growth would show. */
require __DIR__ . '/lib.php';

$sizes = [1000, 10000, 100000, 1000000];
$shapes = [
	'{l}' => [false, static fn (array $l) => implode(',', array_map('rawurlencode', $l))],
	'{?l*}' => [false, static fn (array $l) => '?l=' . implode('&l=', array_map('rawurlencode', $l))],
	'{m}' => [true, static function (array $m) {
		$parts = [];
		foreach ($m as $k => $v) {
			$parts[] = rawurlencode((string)$k) . ',' . rawurlencode($v);
		}
		return implode(',', $parts);
	}],
	'{?m*}' => [true, static fn (array $m) => '?' . http_build_query($m, '', '&', PHP_QUERY_RFC3986)],
];

printf("\n== large arrays beside hand-written PHP (time ratio, target <= 0.50)\n");
printf("%-8s", 'shape');
foreach ($sizes as $count) {
	printf(' %10s', number_format($count));
}
echo "\n";
$worst = 0.0;
foreach ($shapes as $tpl => [$map, $hand]) {
	printf("%-8s", $tpl);
	foreach ($sizes as $count) {
		$a = [];
		for ($i = 0; $i < $count; $i++) {
			if ($map) {
				$a["key$i"] = "value $i";
			} else {
				$a[] = "item $i";
			}
		}
		$vars = [$map ? 'm' : 'l' => $a];
		bench_check("$tpl of $count", quorlin($tpl, $vars), $hand($a));
		$r = bench_compare([
			'hand' => static function (int $n) use ($hand, $a) {
				for ($i = 0; $i < $n; $i++) {
					$r = $hand($a);
				}
				return $r;
			},
			'quorlin' => static function (int $n) use ($tpl, $vars) {
				for ($i = 0; $i < $n; $i++) {
					$r = quorlin($tpl, $vars);
				}
				return $r;
			},
		]);
		printf(' %10.3f', $r['ratio:quorlin']);
		$worst = max($worst, $r['ratio:quorlin']);
	}
	echo "\n";
}
printf("worst %.3f   %s\n", $worst, bench_verdict($worst, '<=', 0.5));
