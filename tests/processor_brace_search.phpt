--TEST--
Finding the end of an expression at every distance from the template's start and end (vector and word scans)
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$fail = 0;
$count = 0;
$vars = ['v' => 'X'];
for ($before = 0; $before <= 20; $before++) {
	for ($after = 0; $after <= 20; $after++) {
		$a = str_repeat('a', $before);
		$b = str_repeat('b', $after);
		$cases = [
			// template, expected output, expected state
			[$a . '{v}' . $b, $a . 'X' . $b, 0],
			[$a . '{' . $b, $a . '{' . $b, 2],
			[$a . '}' . $b, $a . '}' . $b, 2],
			[$a . '{v' . $b . '{v}', $a . '{v' . $b . 'X', 2],
			[$a . '{' . $b . '}', $a . ($after ? '' : '{}'), 0],
			[$a . '{' . $b . '!}', $a . '{' . $b . '!}', 3],
		];
		foreach ($cases as [$template, $expected, $state]) {
			$count++;
			$got = quorlin($template, $vars, $result);
			if ($got !== $expected || $result['state'] !== $state) {
				$fail++;
				echo "FAIL [$template] gave [$got] state {$result['state']}\n";
			}
		}
	}
}
echo "$count templates, $fail failed\n";
?>
--EXPECT--
2646 templates, 0 failed
