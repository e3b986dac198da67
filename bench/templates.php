<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Templates beside the same URL built by hand in PHP, and the cost of one
 * minimal call beside one rawurlencode() call. */
require __DIR__ . '/lib.php';

$cases = [];

$cases['REST path'] = [
	'/repos/{owner}/{repo}/issues{?state,labels*,page,per_page}',
	['owner' => 'php', 'repo' => 'php-src', 'state' => 'open',
	 'labels' => ['bug', 'good first issue'], 'page' => 2, 'per_page' => 50],
	static function (string $t, array $v, int $n) {
		for ($i = 0; $i < $n; $i++) {
			$r = '/repos/' . rawurlencode($v['owner']) . '/' . rawurlencode($v['repo'])
				. '/issues?state=' . rawurlencode($v['state'])
				. '&labels=' . implode('&labels=', array_map('rawurlencode', $v['labels']))
				. '&' . http_build_query(['page' => $v['page'], 'per_page' => $v['per_page']],
					'', '&', PHP_QUERY_RFC3986);
		}
		return $r;
	},
	'<=', 0.35,
];

$cases['level 1 {var}'] = [
	'{var}',
	['var' => 'value'],
	static function (string $t, array $v, int $n) {
		for ($i = 0; $i < $n; $i++) {
			$r = rawurlencode($v['var']);
		}
		return $r;
	},
	null, null,
];

$cases['literal-heavy'] = [
	'https://api.example.com/v3/organisations/acme-corporation/projects/backend-services'
		. '/pipelines/latest/artifacts/{id}/download/archive-with-a-long-name.tar.gz',
	['id' => '8f14e45f'],
	static function (string $t, array $v, int $n) {
		for ($i = 0; $i < $n; $i++) {
			$r = 'https://api.example.com/v3/organisations/acme-corporation/projects/backend-services'
				. '/pipelines/latest/artifacts/' . rawurlencode($v['id'])
				. '/download/archive-with-a-long-name.tar.gz';
		}
		return $r;
	},
	null, null,
];

$cases['map explode {?filter*}'] = [
	'{?filter*}',
	['filter' => ['status' => 'open', 'sort' => 'created', 'direction' => 'desc',
	              'since' => '2024-01-01T00:00:00Z']],
	static function (string $t, array $v, int $n) {
		for ($i = 0; $i < $n; $i++) {
			$r = '?' . http_build_query($v['filter'], '', '&', PHP_QUERY_RFC3986);
		}
		return $r;
	},
	null, null,
];

$cases['long value to encode'] = [
	'/search{?q}',
	['q' => 'Grüße aus Köln: "fast & small" URI templates, 100% native <C++> for PHP 8.2 '
	      . '(see https://example.org/a/b?c=d#e) — twice the speed, half the cost!'],
	static function (string $t, array $v, int $n) {
		for ($i = 0; $i < $n; $i++) {
			$r = '/search?q=' . rawurlencode($v['q']);
		}
		return $r;
	},
	null, null,
];

$mode = $argv[1] ?? 'plain';
printf("\n== templates beside hand-written PHP (%s)\n", $mode);
printf("%-24s %12s %12s %8s   %s\n", 'template', 'quorlin ns', 'by hand ns', 'ratio', 'target');
foreach ($cases as $name => [$tpl, $vars, $hand, $op, $target]) {
	bench_check($name, quorlin($tpl, $vars), $hand($tpl, $vars, 1));
	$r = bench_compare([
		'hand' => static fn (int $n) => $hand($tpl, $vars, $n),
		'quorlin' => static function (int $n) use ($tpl, $vars) {
			for ($i = 0; $i < $n; $i++) {
				$r = quorlin($tpl, $vars);
			}
			return $r;
		},
	]);
	printf("%-24s %12.1f %12.1f %8.3f   %s\n", $name, $r['quorlin'], $r['hand'], $r['ratio:quorlin'],
		$op ? bench_verdict($r['ratio:quorlin'], $op, $target) : '-');
}

printf("\n== call overhead (%s)\n", $mode);
/* The arguments come from variables: opcache evaluates rawurlencode() of a
 * literal at compile time, which would time nothing. */
$s = 'value';
$t = '{var}';
$v = ['var' => 'value'];
$r = bench_compare([
	'rawurlencode' => static function (int $n) use ($s) {
		for ($i = 0; $i < $n; $i++) {
			$r = rawurlencode($s);
		}
		return $r;
	},
	'quorlin' => static function (int $n) use ($t, $v) {
		for ($i = 0; $i < $n; $i++) {
			$r = quorlin($t, $v);
		}
		return $r;
	},
]);
printf("%-40s %8.1f ns\n", "rawurlencode('value')", $r['rawurlencode']);
printf("%-40s %8.1f ns\n", "quorlin('{var}', ['var' => 'value'])", $r['quorlin']);
printf("%-40s %8.3f   %s\n", 'ratio', $r['ratio:quorlin'], bench_verdict($r['ratio:quorlin'], '<=', 1.5));
