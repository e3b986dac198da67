<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Shapes of real text: {v} and {+v} beside rawurlencode() of the same value,
 * at 256 B, 4 KiB and 64 KiB. Ratios are rawurlencode's time over quorlin's
 * (above 1 means quorlin is faster), medians of interleaved passes.
 *   php bench/text_shapes.php [filter]   only the shapes whose name holds filter */
require __DIR__ . '/lib.php';

mt_srand(9016);

/* Cuts $s to at most $len bytes without splitting a UTF-8 sequence. */
function cut_utf8(string $s, int $len): string
{
	if (strlen($s) <= $len) {
		return $s;
	}
	while ($len > 0 && (ord($s[$len]) & 0xC0) === 0x80) {
		$len--;
	}
	return substr($s, 0, $len);
}

function fill(callable $piece, int $len): string
{
	$s = '';
	while (strlen($s) < $len + 8) {
		$s .= $piece();
	}
	return cut_utf8($s, $len);
}

function pick(array $xs)
{
	return $xs[mt_rand(0, count($xs) - 1)];
}

/* ASCII text of unreserved bytes with runs of bytes that every set encodes:
 * a fraction $share of all bytes, in runs of about $run. */
function ascii_encoded(float $share, int $run): callable
{
	$pass = str_split('abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~');
	$enc = str_split(" \"%<>\\^`{|}");
	return static function (int $len) use ($share, $run, $pass, $enc) {
		/* Runs of passing bytes long enough that the encoded runs make up
		 * $share of the text on average. */
		$gap = $run * (1 - $share) / $share;
		return fill(static function () use ($run, $gap, $pass, $enc) {
			$s = '';
			$n = max(1, (int)round($gap * mt_rand(50, 150) / 100));
			for ($i = 0; $i < $n; $i++) {
				$s .= pick($pass);
			}
			$n = max(1, (int)round($run * mt_rand(50, 150) / 100));
			for ($i = 0; $i < $n; $i++) {
				$s .= pick($enc);
			}
			return $s;
		}, $len);
	};
}

/* Words of 2 to 10 characters separated by spaces, a fraction $share of the
 * characters multibyte of the given byte lengths. */
function words_multibyte(float $share, array $lengths): callable
{
	$mb = [
		2 => ['é', 'ü', 'ß', 'ж', 'ф', 'Ω', 'ç', 'ñ'],
		3 => ['中', '文', '字', '日', '本', '€', 'あ', '한'],
		4 => ['😀', '🎉', '𝄞', '𠀋', '🚀', '🌍'],
	];
	$latin = str_split('abcdefghijklmnopqrstuvwxyz');
	return static function (int $len) use ($share, $lengths, $mb, $latin) {
		return fill(static function () use ($share, $lengths, $mb, $latin) {
			$w = '';
			$n = mt_rand(2, 10);
			for ($i = 0; $i < $n; $i++) {
				$w .= mt_rand(0, 999) < $share * 1000 ? pick($mb[pick($lengths)]) : pick($latin);
			}
			return $w . ' ';
		}, $len);
	};
}

$samples = [
	'english' => 'The committee met on Tuesday to review the proposal for the new library wing. '
		. 'Most members agreed that the reading rooms should face the garden, while a few argued '
		. 'for more shelf space instead. After a long discussion, they decided to ask the architect '
		. 'for two designs (one of each kind) and to vote again in March. Coffee was served at ten; '
		. 'the meeting ended shortly before noon, with everyone hoping for a clear answer soon.',
	'german/french' => 'Über die Brücke gingen wir langsam zum Marktplatz, wo schon früh am Morgen '
		. 'Händler ihre Waren aufbauten. Die Bäckerei verkaufte frische Brötchen, süße Hörnchen und '
		. 'dunkles Brot. Le café au coin de la rue était déjà plein : des étudiants préparaient leurs '
		. 'examens, un vieil homme lisait le journal et la serveuse apportait des crêpes à la crème. '
		. 'Später fuhren wir mit dem Zug weiter nach Straßburg, où l\'on parle français et allemand.',
	'json' => '{"id":48213,"name":"Desk lamp \"Orbit\"","price":{"amount":39.90,"currency":"EUR"},'
		. '"tags":["lighting","office","LED"],"stock":{"warehouse":"north-2","count":117},'
		. '"dimensions":{"height_cm":42.5,"base_cm":[14,14]},"available":true,"rating":4.6,'
		. '"updated":"2026-03-14T09:26:53Z","supplier":{"name":"Lumen & Co.","country":"DE"}}',
	'e-mail list' => 'Anna Berg <anna.berg@example.org>, "Tom O\'Neill" <tom.oneill@mail.example.com>, '
		. 'j.smith+news@example.net, Maria García <maria.garcia@correo.example.es>, '
		. 'support@help-desk.example.io, "Lee, Min-jun" <minjun.lee@example.kr>, '
		. 'noreply@notifications.example.com, Pierre Dubois <p.dubois@exemple.fr>, ',
	'file path' => '/home/oliver/Documents/Projects/2026 Annual Report/drafts/chapter-03 (review copy)/'
		. 'figures/sales_by_region_Q3.final.v2.png',
	'cjk' => '東京の朝は早い。駅のホームには通勤客が並び、電車が次々と到着する。今日は晴れで、'
		. '気温は二十度まで上がる予報だ。北京的秋天很美，公园里的树叶变成了金黄色，'
		. '许多人在湖边散步。서울의 카페에서는 사람들이 커피를 마시며 이야기를 나눈다。',
	'query string' => 'q=red+running+shoes&size=42&color=dark%20blue&sort=price_asc&page=2&per_page=48'
		. '&filter[brand]=acme&filter[material]=mesh&utm_source=newsletter&utm_medium=email'
		. '&utm_campaign=spring_sale&ref=https://shop.example.com/landing?id=77&',
	'base64' => base64_encode(implode('', array_map(static fn () => chr(mt_rand(0, 255)), range(1, 300)))),
];

/* The sample's words in random order: a repeated sample lets rawurlencode's
 * branches learn its period, a shuffled one does not. Text without spaces is
 * cut at its own separators, base64 into groups of four. */
function shuffled(string $sample, int $len): string
{
	$words = preg_match('/\s/', $sample)
		? preg_split('/(?<=\s)/u', $sample, -1, PREG_SPLIT_NO_EMPTY)
		: (preg_match('/[,&\/]/', $sample)
			? preg_split('/(?<=[,&\/])/', $sample, -1, PREG_SPLIT_NO_EMPTY)
			: str_split($sample, 4));
	return fill(static fn () => pick($words), $len);
}

$shapes = [];
foreach ([0.02, 0.05, 0.10, 0.25, 0.50, 0.75] as $share) {
	foreach (['short' => 4, 'long' => 30] as $kind => $run) {
		$shapes[sprintf('ascii %d%% encoded, %s runs', $share * 100, $kind)] = ascii_encoded($share, $run);
	}
}
foreach ([0.05, 0.20, 0.50] as $share) {
	foreach (['2-byte' => [2], '3-byte' => [3], '4-byte' => [4], 'mixed' => [2, 3, 4]] as $kind => $lengths) {
		$shapes[sprintf('words %d%% %s', $share * 100, $kind)] = words_multibyte($share, $lengths);
	}
}
foreach ($samples as $name => $sample) {
	$shapes["$name, repeated"] = static fn (int $len) => fill(static fn () => $sample, $len);
	$shapes["$name, shuffled"] = static fn (int $len) => shuffled($sample, $len);
}
$shapes['all unreserved'] = ascii_encoded(0.0001, 1);
$shapes['all encoded'] = static fn (int $len) => fill(static fn () => pick(str_split(" \"%<>\\^`{|}\x01\x7F")), $len);
$shapes['dense multibyte'] = words_multibyte(0.95, [2, 3, 4]);

$filter = $argv[1] ?? '';
$sizes = ['256 B' => 256, '4 KiB' => 4096, '64 KiB' => 65536];
/* Short passes: about 120 rows of three subjects. */
$pass_ns = (int)(getenv('BENCH_PASS_NS') ?: 4_000_000);

echo "\n== text shapes beside rawurlencode (ratio = rawurlencode time / quorlin time)\n";
printf("%-34s %-7s %9s %7s %7s %7s\n", 'shape', 'size', 'raw ns', '{v}', '{+v}', '+v/v');
$rows = [];
foreach ($shapes as $shape => $make) {
	if ($filter !== '' && !str_contains($shape, $filter)) {
		continue;
	}
	foreach ($sizes as $label => $len) {
		$s = $make($len);
		$vars = ['v' => $s];
		bench_check("$shape {v}", quorlin('{v}', $vars), rawurlencode($s));
		$r = bench_compare([
			'raw' => static function (int $n) use ($s) {
				for ($i = 0; $i < $n; $i++) {
					$r = rawurlencode($s);
				}
				return $r;
			},
			'v' => static function (int $n) use ($vars) {
				for ($i = 0; $i < $n; $i++) {
					$r = quorlin('{v}', $vars);
				}
				return $r;
			},
			'plus' => static function (int $n) use ($vars) {
				for ($i = 0; $i < $n; $i++) {
					$r = quorlin('{+v}', $vars);
				}
				return $r;
			},
		], $pass_ns);
		$xv = 1 / $r['ratio:v'];
		$xp = 1 / $r['ratio:plus'];
		$rows[] = ['shape' => $shape, 'size' => $label, 'v' => $xv, 'plus' => $xp,
		           'ns_per_byte' => $r['v'] / strlen($s)];
		printf("%-34s %-7s %9.0f %7.2f %7.2f %7.2f\n", $shape, $label, $r['raw'], $xv, $xp, $xp / $xv);
	}
}

/* Summary: median and worst row per size, and the targets. */
echo "\n== summary\n";
printf("%-7s %12s %12s %12s %12s\n", 'size', '{v} median', '{v} worst', '{+v} median', '{+v} worst');
$misses = [];
foreach (array_merge(array_keys($sizes), ['all']) as $label) {
	$sel = array_filter($rows, static fn ($r) => $label === 'all' || $r['size'] === $label);
	if (!$sel) {
		continue;
	}
	$v = array_column($sel, 'v');
	$p = array_column($sel, 'plus');
	printf("%-7s %12.2f %12.2f %12.2f %12.2f\n", $label, bench_median($v), min($v), bench_median($p), min($p));
}
foreach ($rows as $r) {
	$min = $r['size'] === '256 B' ? 1.2 : 1.5;
	if ($r['v'] < $min) {
		$misses[] = sprintf('%s at %s: {v} %.2f below %.1f', $r['shape'], $r['size'], $r['v'], $min);
	}
	if ($r['plus'] < 0.9 * $r['v']) {
		$misses[] = sprintf('%s at %s: {+v} %.2f more than 10%% below {v} %.2f', $r['shape'], $r['size'], $r['plus'], $r['v']);
	}
	foreach (['all unreserved' => 2.0, 'all encoded' => 3.0, 'dense multibyte' => 3.0] as $shape => $want) {
		if ($r['shape'] === $shape && $r['size'] !== '256 B' && $r['v'] < $want) {
			$misses[] = sprintf('%s at %s: {v} %.2f below %.1f', $shape, $r['size'], $r['v'], $want);
		}
	}
}
if ($rows) {
	$median = bench_median(array_column($rows, 'v'));
	if ($filter === '' && $median < 2.5) {
		$misses[] = sprintf('median of all rows %.2f below 2.5', $median);
	}
	$nspb = bench_median(array_column($rows, 'ns_per_byte'));
	printf("median {v} time per input byte: %.2f ns\n", $nspb);
}
echo $misses ? "targets MISSED:\n  " . implode("\n  ", $misses) . "\n" : "targets: all met\n";
