<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Template::match(): a typical route beside the hand-written PHP (one
 * anchored preg_match and rawurldecode of each capture present), and time
 * per URI byte from 1 KiB to 1 MiB on a delimited route and on templates
 * where a backtracking regular expression fails or takes quadratic time.
 * All sizes of a row are timed in the same interleaved passes. */
require __DIR__ . '/lib.php';
require __DIR__ . '/hostile_uris.inc';

$label = $argv[1] ?? '';
echo "\n== Template::match()" . ($label !== '' ? " ($label)" : '') . "\n";

$route = new Quorlin\Template('/users/{id}/posts/{post}{?page,limit}');
$uri = '/users/1234/posts/hello%20world?page=2&limit=10';
$re = '~^/users/([^/?#]*)/posts/([^/?#]*)(?:\?(?:page=([^&#]*))?(?:&?limit=([^&#]*))?)?$~';
$by_hand = static function (string $uri) use ($re): ?array {
	if (!preg_match($re, $uri, $m)) {
		return null;
	}
	$v = ['id' => rawurldecode($m[1]), 'post' => rawurldecode($m[2])];
	if (isset($m[3]) && $m[3] !== '') {
		$v['page'] = rawurldecode($m[3]);
	}
	if (isset($m[4]) && $m[4] !== '') {
		$v['limit'] = rawurldecode($m[4]);
	}
	return $v;
};
bench_check('match()', json_encode($route->match($uri)), json_encode($by_hand($uri)));
$r = bench_compare([
	'by hand' => static function (int $n) use ($by_hand, $uri) {
		for ($i = 0; $i < $n; $i++) {
			$v = $by_hand($uri);
		}
		return $v;
	},
	'match' => static function (int $n) use ($route, $uri) {
		for ($i = 0; $i < $n; $i++) {
			$v = $route->match($uri);
		}
		return $v;
	},
]);
printf("  %-58s %7.0f ns  by hand %7.0f ns  ratio %.2f  %s\n", '/users/{id}/posts/{post}{?page,limit}', $r['match'],
       $r['by hand'], $r['ratio:match'], bench_verdict($r['ratio:match'], '<=', 1.0));

/* $make(int $bytes) gives a URI of about that size. */
function growth_row(string $label, Quorlin\Template $t, callable $make): void
{
	$sizes = [1 << 10, 1 << 14, 1 << 18, 1 << 20];
	$runners = [];
	$lengths = [];
	foreach ($sizes as $size) {
		$u = $make($size);
		if ($t->match($u) === null) {
			fwrite(STDERR, "bench: $label gives null at $size bytes\n");
			exit(1);
		}
		$lengths[$size] = strlen($u);
		$runners[$size] = static function (int $n) use ($t, $u) {
			for ($i = 0; $i < $n; $i++) {
				$v = $t->match($u);
			}
			return $v;
		};
	}
	$r = bench_compare($runners);
	printf('  %-34s', $label);
	$ns = [];
	foreach ($lengths as $size => $len) {
		$ns[$size] = $r[$size] / $len;
		printf(' %9.2f', $ns[$size]);
	}
	$growth = max($ns) / min($ns);
	printf("   x%4.2f  %s\n", $growth, $growth <= 2.0 ? 'ok (<= 2)' : 'MISSED (> 2)');
}

printf("\n  %-34s %9s %9s %9s %9s   %s\n", 'ns per URI byte', '1 KiB', '16 KiB', '256 KiB', '1 MiB', 'max/min');
growth_row('delimited route', $route, static function (int $n): string {
	$half = intdiv($n - 40, 2);
	return '/users/' . str_repeat('a%20', intdiv($half, 4)) . '/posts/' . str_repeat('b', $half) . '?page=2&limit=10';
});
$names = range('a', 'z');
growth_row('{a}{b}{c}... 26 adjacent', new Quorlin\Template('{' . implode('}{', $names) . '}'),
           static fn (int $n): string => str_repeat('x', $n));
growth_row('{+a}{+b} on reserved characters', new Quorlin\Template('{+a}{+b}'),
           static fn (int $n): string => substr(str_repeat(":/?#[]@!$&'()*+,;=", intdiv($n, 18) + 1), 0, $n));

/* Hostile URIs: each shape at 8 KiB against the typical route's own 8 KiB
 * URI, per byte and in the same passes, and its growth from 8 to 64 KiB. */
$shapes = [];
foreach (hostile_shapes() as $name => [$template, $make]) {
	$shapes[$name] = [$name === 'typical route' ? $route : new Quorlin\Template($template), $make];
}
$runners = [];
$lengths = [];
foreach ($shapes as $name => [$t, $make]) {
	foreach ([8 << 10, 64 << 10] as $size) {
		$u = $make($size);
		$lengths["$name@$size"] = strlen($u);
		$runners["$name@$size"] = static function (int $n) use ($t, $u) {
			for ($i = 0; $i < $n; $i++) {
				$v = $t->match($u);
			}
			return $v;
		};
	}
}
$r = bench_compare($runners, 5_000_000);
printf("\n  %-28s %12s %12s %9s %9s\n", '8 KiB and 64 KiB URIs', 'ns/B 8 KiB', 'ns/B 64 KiB', 'x typical', 'growth');
$typical = $r['typical route@' . (8 << 10)] / $lengths['typical route@' . (8 << 10)];
foreach ($shapes as $name => $_) {
	$a = $r["$name@" . (8 << 10)] / $lengths["$name@" . (8 << 10)];
	$b = $r["$name@" . (64 << 10)] / $lengths["$name@" . (64 << 10)];
	$ok = $a / $typical <= 20 && $b / $a <= 1.5;
	printf("  %-28s %12.1f %12.1f %9.1f %9.2f  %s\n", $name, $a, $b, $a / $typical, $b / $a,
	       $ok ? 'ok (<= 20, <= 1.5)' : 'MISSED');
}
