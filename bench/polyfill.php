<?php
// SPDX-License-Identifier: BSD-3-Clause
/* The pure-PHP polyfill (polyfill/) beside its baselines, each ratio in the
 * same interleaved passes. Without the extension loaded: quorlin() on the
 * REST template beside the same URL built by hand (target 8x),
 * Template::expand() on it (3x), quorlin('{var}') beside
 * rawurlencode('value') (30x) and /search{?q} on a few hundred bytes of
 * prose with multibyte characters beside rawurlencode() of the prose (3x).
 * With the extension loaded: the polyfill's matcher on the typical route
 * beside the extension's Template::match() (30x), and its time per URI byte
 * on the hostile shapes of bench/match.php at 8 and 64 KiB (growth at most
 * 1.5x: linear in the URI). */
require __DIR__ . '/lib.php';
require __DIR__ . '/hostile_uris.inc';

$label = $argv[1] ?? '';
echo "\n== polyfill" . ($label !== '' ? " ($label)" : '') . "\n";

function row(string $what, array $r, string $subject, string $base, float $target): void
{
	printf("  %-60s %8.0f ns  %-14s %7.0f ns  ratio %5.2f  %s\n", $what, $r[$subject], $base, $r[$base],
		$r["ratio:$subject"], bench_verdict($r["ratio:$subject"], '<=', $target));
}

if (extension_loaded('quorlin')) {
	require __DIR__ . '/../polyfill/src/Polyfill/load.php';
	$tpl = '/users/{id}/posts/{post}{?page,limit}';
	$uri = '/users/1234/posts/hello%20world?page=2&limit=10';
	$route = new Quorlin\Template($tpl);
	$matcher = new Quorlin\Polyfill\Matcher(Quorlin\Polyfill\Engine::compile($tpl));
	bench_check('match()', json_encode($matcher->match($uri)), json_encode($route->match($uri)));
	$r = bench_compare([
		'module' => static function (int $n) use ($route, $uri) {
			for ($i = 0; $i < $n; $i++) {
				$v = $route->match($uri);
			}
			return $v;
		},
		'polyfill' => static function (int $n) use ($matcher, $uri) {
			for ($i = 0; $i < $n; $i++) {
				$v = $matcher->match($uri);
			}
			return $v;
		},
	]);
	row('match(): ' . $tpl, $r, 'polyfill', 'module', 30);

	$runners = [];
	$lengths = [];
	foreach (hostile_shapes() as $name => [$template, $make]) {
		$m = new Quorlin\Polyfill\Matcher(Quorlin\Polyfill\Engine::compile($template));
		$t = new Quorlin\Template($template);
		foreach ([8 << 10, 64 << 10] as $size) {
			$u = $make($size);
			bench_check("match() on $name", json_encode($m->match($u)), json_encode($t->match($u)));
			$lengths["$name@$size"] = strlen($u);
			$runners["$name@$size"] = static function (int $n) use ($m, $u) {
				for ($i = 0; $i < $n; $i++) {
					$v = $m->match($u);
				}
				return $v;
			};
		}
	}
	$r = bench_compare($runners, 5_000_000);
	printf("\n  %-28s %12s %12s %9s\n", 'polyfill match(), 8/64 KiB', 'ns/B 8 KiB', 'ns/B 64 KiB', 'growth');
	foreach (hostile_shapes() as $name => $_) {
		$a = $r["$name@" . (8 << 10)] / $lengths["$name@" . (8 << 10)];
		$b = $r["$name@" . (64 << 10)] / $lengths["$name@" . (64 << 10)];
		printf("  %-28s %12.1f %12.1f %9.2f  %s\n", $name, $a, $b, $b / $a, $b / $a <= 1.5 ? 'ok (<= 1.5)' : 'MISSED');
	}
	exit(0);
}

require __DIR__ . '/../polyfill/bootstrap.php';

$tpl = '/repos/{owner}/{repo}/issues{?state,labels*,page,per_page}';
$vars = ['owner' => 'php', 'repo' => 'php-src', 'state' => 'open',
	'labels' => ['bug', 'good first issue'], 'page' => 2, 'per_page' => 50];
$hand = static function (array $v, int $n) {
	for ($i = 0; $i < $n; $i++) {
		$r = '/repos/' . rawurlencode($v['owner']) . '/' . rawurlencode($v['repo'])
			. '/issues?state=' . rawurlencode($v['state'])
			. '&labels=' . implode('&labels=', array_map('rawurlencode', $v['labels']))
			. '&' . http_build_query(['page' => $v['page'], 'per_page' => $v['per_page']],
				'', '&', PHP_QUERY_RFC3986);
	}
	return $r;
};
$object = new Quorlin\Template($tpl);
bench_check('REST', quorlin($tpl, $vars), $hand($vars, 1));
bench_check('REST object', $object->expand($vars), $hand($vars, 1));
$r = bench_compare([
	'by hand' => static fn (int $n) => $hand($vars, $n),
	'quorlin' => static function (int $n) use ($tpl, $vars) {
		for ($i = 0; $i < $n; $i++) {
			$s = quorlin($tpl, $vars);
		}
		return $s;
	},
	'expand' => static function (int $n) use ($object, $vars) {
		for ($i = 0; $i < $n; $i++) {
			$s = $object->expand($vars);
		}
		return $s;
	},
]);
row('quorlin(): REST path', $r, 'quorlin', 'by hand', 8);
row('Template::expand(): REST path', $r, 'expand', 'by hand', 3);

/* Arguments from variables: opcache folds rawurlencode() of a literal. */
$s = 'value';
$t = '{var}';
$v = ['var' => 'value'];
$r = bench_compare([
	'rawurlencode' => static function (int $n) use ($s) {
		for ($i = 0; $i < $n; $i++) {
			$x = rawurlencode($s);
		}
		return $x;
	},
	'quorlin' => static function (int $n) use ($t, $v) {
		for ($i = 0; $i < $n; $i++) {
			$x = quorlin($t, $v);
		}
		return $x;
	},
]);
row("quorlin('{var}', ['var' => 'value'])", $r, 'quorlin', 'rawurlencode', 30);

$prose = str_repeat("Déjà vu: the naïve café owner's résumé — 10 € off, “quoted” text & more! ", 5);
$t = '/search{?q}';
$v = ['q' => $prose];
bench_check('prose', quorlin($t, $v), '/search?q=' . rawurlencode($prose));
$r = bench_compare([
	'rawurlencode' => static function (int $n) use ($prose) {
		for ($i = 0; $i < $n; $i++) {
			$x = rawurlencode($prose);
		}
		return $x;
	},
	'quorlin' => static function (int $n) use ($t, $v) {
		for ($i = 0; $i < $n; $i++) {
			$x = quorlin($t, $v);
		}
		return $x;
	},
]);
row(sprintf('/search{?q} on %d bytes of prose', strlen($prose)), $r, 'quorlin', 'rawurlencode', 3);
