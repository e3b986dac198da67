<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Quorlin\Template beside the hand-written PHP of bench/templates.php and
 * beside quorlin() on the same template: expansion of a held object,
 * construction timed on its own, and the memory an object holds. */
require __DIR__ . '/lib.php';

use Quorlin\Template;

$rest = [
	'/repos/{owner}/{repo}/issues{?state,labels*,page,per_page}',
	['owner' => 'php', 'repo' => 'php-src', 'state' => 'open',
	 'labels' => ['bug', 'good first issue'], 'page' => 2, 'per_page' => 50],
	static function (array $v, int $n) {
		for ($i = 0; $i < $n; $i++) {
			$r = '/repos/' . rawurlencode($v['owner']) . '/' . rawurlencode($v['repo'])
				. '/issues?state=' . rawurlencode($v['state'])
				. '&labels=' . implode('&labels=', array_map('rawurlencode', $v['labels']))
				. '&' . http_build_query(['page' => $v['page'], 'per_page' => $v['per_page']],
					'', '&', PHP_QUERY_RFC3986);
		}
		return $r;
	},
	0.25,
];
$literal = [
	'https://api.example.com/v3/organisations/acme-corporation/projects/backend-services'
		. '/pipelines/latest/artifacts/{id}/download/archive-with-a-long-name.tar.gz',
	['id' => '8f14e45f'],
	static function (array $v, int $n) {
		for ($i = 0; $i < $n; $i++) {
			$r = 'https://api.example.com/v3/organisations/acme-corporation/projects/backend-services'
				. '/pipelines/latest/artifacts/' . rawurlencode($v['id'])
				. '/download/archive-with-a-long-name.tar.gz';
		}
		return $r;
	},
	0.8,
];
/* The arguments come from variables: opcache evaluates rawurlencode() of a
 * literal at compile time, which would time nothing. */
$s = 'value';
$level1 = [
	'{var}',
	['var' => 'value'],
	static function (array $v, int $n) use ($s) {
		for ($i = 0; $i < $n; $i++) {
			$r = rawurlencode($s);
		}
		return $r;
	},
	1.3,
];

$mode = $argv[1] ?? 'plain';
printf("\n== Quorlin\\Template beside hand-written PHP and quorlin() (%s)\n", $mode);
printf("%-16s %10s %10s %10s %8s %8s   %s\n", 'template', 'expand ns', 'quorlin ns', 'hand ns',
	'expand/', 'quorlin/', 'target (expand/hand)');
foreach (['REST path' => $rest, 'literal-heavy' => $literal, '{var}' => $level1] as $name => [$tpl, $vars, $hand, $target]) {
	$t = new Template($tpl);
	bench_check($name, $t->expand($vars), $hand($vars, 1));
	bench_check($name, $t->expand($vars), quorlin($tpl, $vars));
	$r = bench_compare([
		'hand' => static fn (int $n) => $hand($vars, $n),
		'expand' => static function (int $n) use ($t, $vars) {
			for ($i = 0; $i < $n; $i++) {
				$r = $t->expand($vars);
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
	printf("%-16s %10.1f %10.1f %10.1f %8.3f %8.3f   %s\n", $name, $r['expand'], $r['quorlin'], $r['hand'],
		$r['ratio:expand'], $r['ratio:quorlin'], bench_verdict($r['ratio:expand'], '<=', $target));
}

printf("\n== construction beside one quorlin() call on the same template and variables (%s)\n", $mode);
printf("%-16s %10s %10s %8s   %s\n", 'template', 'new ns', 'quorlin ns', 'ratio', 'target');
foreach (['REST path' => $rest, 'literal-heavy' => $literal, '{var}' => $level1] as $name => [$tpl, $vars]) {
	/* quorlin() is given a copy built at run time, a string of its own
	 * rather than the interned literal, as templates built by code are.
	 * On {var} creating any internal object costs more than the whole
	 * call: its target is the row below. */
	$parsed = implode('', str_split($tpl));
	$r = bench_compare([
		'quorlin' => static function (int $n) use ($parsed, $vars) {
			for ($i = 0; $i < $n; $i++) {
				$r = quorlin($parsed, $vars);
			}
			return $r;
		},
		'new' => static function (int $n) use ($tpl) {
			for ($i = 0; $i < $n; $i++) {
				$r = new Template($tpl);
			}
			return $r;
		},
	]);
	printf("%-16s %10.1f %10.1f %8.3f   %s\n", $name, $r['new'], $r['quorlin'], $r['ratio:new'],
		$name === '{var}' ? '-' : bench_verdict($r['ratio:new'], '<=', 1.0));
}
$tpl = $level1[0];
$r = bench_compare([
	'spl' => static function (int $n) {
		for ($i = 0; $i < $n; $i++) {
			$r = new SplFixedArray(1);
		}
		return $r;
	},
	'new' => static function (int $n) use ($tpl) {
		for ($i = 0; $i < $n; $i++) {
			$r = new Template($tpl);
		}
		return $r;
	},
]);
/* The quorlin ns column holds new SplFixedArray(1) on this row. */
printf("%-16s %10.1f %10.1f %8.3f   %s\n", '{var} / Spl(1)', $r['new'], $r['spl'], $r['ratio:new'],
	bench_verdict($r['ratio:new'], '<=', 1.2));

printf("\n== memory held by one object (%s)\n", $mode);
printf("%-34s %8s %7s %9s %8s %8s   %s\n", 'template', 'length', 'vars', 'bytes', 'per var', 'per byte', 'target');
$shapes = [
	'20,000 names in one expression' => '{' . implode(',', array_map(static fn ($i) => "v$i", range(1, 20000))) . '}',
	'20,000 expressions, a name each' => implode('/', array_map(static fn ($i) => "{v$i}", range(1, 20000))),
	'40,000 empty names' => '{' . str_repeat(',', 40000) . '}',
	'80 KB of literal text' => str_repeat('abc/', 20000),
	'40 KB of bytes to replace' => str_repeat("\xFF", 40000),
	'REST path' => $rest[0],
];
foreach ($shapes as $name => $tpl) {
	$before = memory_get_usage();
	$t = new Template($tpl);
	$bytes = memory_get_usage() - $before;
	$vars = array_sum(array_map(static fn ($e) => count($e['vars']), $t->expressions()));
	$names = array_sum(array_map(static fn ($e) => array_sum(array_map(static fn ($v) => strlen($v['name']), $e['vars'])), $t->expressions()));
	/* 48 bytes per variable besides its name's bytes, 32 per expression,
	 * and the fixed text with the room it grew into. */
	$bound = 48 * $vars + $names + 32 * count($t->expressions()) + 2 * strlen(quorlin($tpl, [])) + 4096;
	printf("%-34s %8d %7d %9d %8.1f %8.2f   %s\n", $name, strlen($tpl), $vars, $bytes,
		$vars ? $bytes / $vars : 0, $bytes / strlen($tpl), $bytes <= $bound ? "<= $bound ok" : "> $bound MISSED");
	unset($t);
}
