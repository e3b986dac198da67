<?php
/* Scaling: ns per output byte as templates grow in expressions and arrays in
 * members. */
require __DIR__ . '/lib.php';

echo "\n== scaling (ns per output byte)\n";

/* Each expression has a variable of its own, so that lookups scale too. */
$row = [];
foreach ([1, 10, 100, 1000, 10000] as $count) {
	$tpl = '';
	$vars = [];
	for ($i = 0; $i < $count; $i++) {
		$tpl .= "/item/{v$i}{?q$i}";
		$vars["v$i"] = "value $i";
		$vars["q$i"] = "x$i";
	}
	$len = strlen(quorlin($tpl, $vars));
	$r = bench_compare(['q' => static function (int $n) use ($tpl, $vars) {
		for ($i = 0; $i < $n; $i++) {
			$r = quorlin($tpl, $vars);
		}
		return $r;
	}]);
	$row[$count] = $r['q'] / $len;
}
printf("%-34s", 'expressions');
foreach ($row as $count => $ns) {
	printf(" %9s", number_format($count));
}
printf("   spread 100..10,000\n%-34s", '  /item/{vN}{?qN} each');
foreach ($row as $ns) {
	printf(" %9.3f", $ns);
}
$spread = max($row[100], $row[1000], $row[10000]) / min($row[100], $row[1000], $row[10000]) - 1;
printf("   %5.1f%%  %s\n", $spread * 100, $spread <= 0.20 ? 'ok (<= 20%)' : 'MISSED (> 20%)');

$shapes = [
	'list {l}' => ['{l}', false],
	'list {?l*}' => ['{?l*}', false],
	'map {m}' => ['{m}', true],
	'map {?m*}' => ['{?m*}', true],
];
printf("%-34s", 'members');
foreach ([10, 100, 1000, 10000, 100000] as $count) {
	printf(" %9s", number_format($count));
}
echo "   spread 1,000..100,000\n";
foreach ($shapes as $label => [$tpl, $map]) {
	$row = [];
	foreach ([10, 100, 1000, 10000, 100000] as $count) {
		$a = [];
		for ($i = 0; $i < $count; $i++) {
			if ($map) {
				$a["key$i"] = "value $i";
			} else {
				$a[] = "item $i";
			}
		}
		$vars = [$map ? 'm' : 'l' => $a];
		$len = strlen(quorlin($tpl, $vars));
		$r = bench_compare(['q' => static function (int $n) use ($tpl, $vars) {
			for ($i = 0; $i < $n; $i++) {
				$r = quorlin($tpl, $vars);
			}
			return $r;
		}]);
		$row[$count] = $r['q'] / $len;
	}
	printf("  %-32s", $label);
	foreach ($row as $ns) {
		printf(" %9.3f", $ns);
	}
	$spread = max($row[1000], $row[10000], $row[100000]) / min($row[1000], $row[10000], $row[100000]) - 1;
	printf("   %5.1f%%  %s\n", $spread * 100, $spread <= 0.20 ? 'ok (<= 20%)' : 'MISSED (> 20%)');
}
