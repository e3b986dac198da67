<?php
// SPDX-License-Identifier: BSD-3-Clause
/* The encoder on every path gives the same bytes.
 *
 *   php -n -d extension=modules/quorlin.so scripts/differential/encoder.php [seed]
 *
 * Builds a deterministic set of cases from the seed: values of every shape
 * (ASCII classes, UTF-8 of every length, malformed sequences, zero bytes)
 * at every length around the 16- and 32-byte block edges and the 4 KiB
 * chunks, sequences straddling those edges, prefixes, literal text, and
 * random templates with every operator over strings, lists and maps.
 * Checks the loaded module against a reference written here from the
 * encoding rules, then runs the same cases in subprocesses under every
 * QUORLIN_SIMD level and with every module named in QUORLIN_DIFF_MODULES
 * (space-separated .so paths, e.g. a scalar build), and compares a hash of
 * every output. Exits 1 with a message at the first difference. */

if (!extension_loaded('quorlin')) {
	fwrite(STDERR, "encoder: the quorlin module is not loaded\n");
	exit(2);
}

const REPLACEMENT = '%EF%BF%BD';

/* --- Reference: one character at a time, as the rules say. ------------- */

function ref_passes(int $b, bool $reserved): bool
{
	$c = chr($b);
	if (($c >= 'A' && $c <= 'Z') || ($c >= 'a' && $c <= 'z') || ($c >= '0' && $c <= '9')
	    || strpos('-._~', $c) !== false) {
		return true;
	}
	return $reserved && strpos(":/?#[]@!\$&'()*+,;=", $c) !== false;
}

/* Length of the valid sequence at $i (its lead is 0x80 or above), 0 when
 * the lead is rejected. */
function ref_utf8_length(string $s, int $i): int
{
	$n = strlen($s);
	$lead = ord($s[$i]);
	$cont = static fn (int $k) => $i + $k < $n && (ord($s[$i + $k]) & 0xC0) === 0x80;
	$b = static fn (int $k) => ord($s[$i + $k]) & 0x3F;
	if (!$cont(1) || $lead < 0xC0) {
		return 0;
	}
	if ($lead < 0xE0) {
		return ((($lead & 0x1F) << 6) | $b(1)) <= 0x7F ? 0 : 2;
	}
	if (!$cont(2)) {
		return 0;
	}
	if ($lead < 0xF0) {
		return ((($lead & 0x0F) << 12) | ($b(1) << 6) | $b(2)) <= 0x7FF ? 0 : 3;
	}
	if (!$cont(3) || $lead >= 0xF8) {
		return 0;
	}
	return ((($lead & 0x07) << 18) | ($b(1) << 12) | ($b(2) << 6) | $b(3)) <= 0xFFFF ? 0 : 4;
}

/* Encodes up to $chars characters of $s (all when null) from $i on; returns
 * [output, position after]. */
function ref_encode(string $s, bool $reserved, ?int $chars = null, int $i = 0, ?int $end = null): array
{
	$end ??= strlen($s);
	$out = '';
	for (; $i < $end && ($chars === null || $chars-- > 0);) {
		$b = ord($s[$i]);
		if ($b < 0x80) {
			$out .= ref_passes($b, $reserved) ? $s[$i] : sprintf('%%%02X', $b);
			$i++;
			continue;
		}
		$len = ref_utf8_length($s, $i);
		if ($len === 0) {
			$out .= REPLACEMENT;
			$i++;
			continue;
		}
		for ($k = 0; $k < $len; $k++) {
			$out .= sprintf('%%%02X', ord($s[$i + $k]));
		}
		$i += $len;
	}
	return [$out, $i];
}

/* Literal text without braces: percent triplets are copied, a lone "%" is
 * encoded, everything else is encoded with U+R. */
function ref_literal(string $t): string
{
	$out = '';
	$n = strlen($t);
	for ($i = 0; $i < $n;) {
		if ($t[$i] === '%') {
			if ($i + 2 < $n && strspn($t, '0123456789ABCDEFabcdef', $i + 1, 2) === 2) {
				$out .= substr($t, $i, 3);
				$i += 3;
			} else {
				$out .= '%25';
				$i++;
			}
			continue;
		}
		[$piece, $i] = ref_encode($t, true, 1, $i);
		$out .= $piece;
	}
	return $out;
}

/* --- Cases -------------------------------------------------------------- */

function pick(array $xs)
{
	return $xs[mt_rand(0, count($xs) - 1)];
}

/* UTF-8 of a code point, surrogates included. */
function utf8_chr(int $cp): string
{
	if ($cp < 0x800) {
		return chr(0xC0 | $cp >> 6) . chr(0x80 | $cp & 0x3F);
	}
	if ($cp < 0x10000) {
		return chr(0xE0 | $cp >> 12) . chr(0x80 | ($cp >> 6) & 0x3F) . chr(0x80 | $cp & 0x3F);
	}
	return chr(0xF0 | $cp >> 18) . chr(0x80 | ($cp >> 12) & 0x3F) . chr(0x80 | ($cp >> 6) & 0x3F)
		. chr(0x80 | $cp & 0x3F);
}

/* Pieces of text by kind; each piece is one character or a malformed run. */
function piece(string $kind): string
{
	static $unreserved = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~';
	static $reserved = ":/?#[]@!\$&'()*+,;=";
	static $encoded = " \"%<>\\^`{|}\x01\x1F\x7F\x00";
	switch ($kind) {
		case 'u': return $unreserved[mt_rand(0, strlen($unreserved) - 1)];
		case 'r': return $reserved[mt_rand(0, strlen($reserved) - 1)];
		case 'e': return $encoded[mt_rand(0, strlen($encoded) - 1)];
		case '0': return "\0";
		case '2': return utf8_chr(mt_rand(0x80, 0x7FF));
		case '3': return pick([utf8_chr(mt_rand(0x800, 0xD7FF)), utf8_chr(mt_rand(0xE000, 0xFFFF)),
		                       "\xED" . chr(mt_rand(0xA0, 0xBF)) . chr(mt_rand(0x80, 0xBF))]);
		case '4': return pick([utf8_chr(mt_rand(0x10000, 0x10FFFF)),
		                       "\xF4" . chr(mt_rand(0x90, 0xBF)) . "\x80\x80",
		                       chr(mt_rand(0xF5, 0xF7)) . chr(mt_rand(0x80, 0xBF)) . "\x80\x80"]);
		default: /* malformed */
			return pick([
				chr(mt_rand(0x80, 0xBF)), chr(mt_rand(0xC0, 0xC1)) . chr(mt_rand(0x80, 0xBF)),
				chr(mt_rand(0xC2, 0xDF)), chr(mt_rand(0xE0, 0xEF)) . chr(mt_rand(0x80, 0xBF)),
				"\xE0" . chr(mt_rand(0x80, 0x9F)) . "\x80", "\xF0" . chr(mt_rand(0x80, 0x8F)) . "\x80\x80",
				chr(mt_rand(0xF0, 0xF7)) . "\x90\x80", chr(mt_rand(0xF8, 0xFF)) . "\x80\x80\x80",
				chr(mt_rand(0xF8, 0xFF)), chr(mt_rand(0xC2, 0xF4)) . chr(mt_rand(0xC0, 0xFF)),
			]);
	}
}

/* A value of about $len bytes drawn from a mix of kinds. */
function value(int $len, ?string $mix = null): string
{
	$mix ??= pick(['u', 'ur', 'ue', 'ure', 'e', 'u2', 'u3', 'u4', 'u234', '234', '2', '3', '4',
	               'uem', 'u2m', 'ure234m', 'm', 'u0', 'ure2340m', 'uuuuuuuuuuuue', 'uuuuuuuu2']);
	$s = '';
	while (strlen($s) < $len) {
		$s .= piece($mix[mt_rand(0, strlen($mix) - 1)]);
	}
	return mt_rand(0, 1) ? substr($s, 0, $len) : $s;
}

/* Lengths around the edges of blocks and chunks. */
function edge_lengths(): array
{
	$ls = range(0, 70);
	foreach ([80, 96, 112, 128, 160, 192, 255, 256, 512, 1024, 4096, 8192, 12288, 16384] as $e) {
		array_push($ls, $e - 3, $e - 2, $e - 1, $e, $e + 1, $e + 2, $e + 3);
	}
	return $ls;
}

/* Every case: [template, variables, reference output or null]. */
function cases(int $seed): array
{
	mt_srand($seed);
	$cases = [];
	$simple = static function (string $v, array &$cases) {
		$cases[] = ['{v}', ['v' => $v], ref_encode($v, false)[0]];
		$cases[] = ['{+v}', ['v' => $v], ref_encode($v, true)[0]];
	};
	/* Every shape at every edge length. */
	foreach (edge_lengths() as $len) {
		for ($k = 0; $k < ($len > 1000 ? 3 : 8); $k++) {
			$simple(value($len), $cases);
		}
	}
	/* Unreserved text with runs of 1 to 20 other pieces at every offset of
	 * a block: most blocks of sparse text hold one such run. */
	foreach ([64, 65, 96, 127, 128, 200, 256, 300, 1024] as $len) {
		for ($k = 0; $k < 24; $k++) {
			$kinds = pick(['e', 'r', 'e2', '3', '4', 'em', 'e234']);
			$s = '';
			while (strlen($s) < $len) {
				for ($i = mt_rand(0, 40); $i > 0; $i--) {
					$s .= piece('u');
				}
				for ($i = mt_rand(1, 20); $i > 0; $i--) {
					$s .= piece($kinds[mt_rand(0, strlen($kinds) - 1)]);
				}
			}
			$simple(substr($s, 0, $len), $cases);
		}
	}
	/* A sequence (valid or not) straddling each block edge, after text of
	 * each kind. */
	foreach ([16, 32, 48, 64, 96, 128, 4096] as $edge) {
		foreach (['u', 'e', '2', '3', '4', 'm'] as $before) {
			foreach (['2', '3', '4', 'm', 'm', 'm'] as $kind) {
				$seq = piece($kind);
				for ($at = 1; $at < strlen($seq) + 2; $at++) {
					$v = value($edge - $at, $before);
					$v = substr($v, 0, $edge - $at) . $seq . value(mt_rand(0, 40));
					$simple($v, $cases);
				}
			}
		}
	}
	/* Every lead byte with chosen following bytes, at every offset of a
	 * block. */
	$follow = [0x00, 0x20, 0x41, 0x7B, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
	           0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF7, 0xF8, 0xFF];
	for ($lead = 0x80; $lead <= 0xFF; $lead++) {
		$v = str_repeat('a', $lead % 33);
		foreach ($follow as $b1) {
			foreach ($follow as $b2) {
				$v .= chr($lead) . chr($b1) . chr($b2) . chr(pick($follow));
			}
		}
		$simple($v, $cases);
	}
	/* Prefixes. */
	for ($k = 0; $k < 400; $k++) {
		$v = value(mt_rand(0, 80));
		$n = mt_rand(1, 90);
		$cases[] = ["{v:$n}", ['v' => $v], ref_encode($v, false, $n)[0]];
		$cases[] = ["{+v:$n}", ['v' => $v], ref_encode($v, true, $n)[0]];
	}
	/* Literal text, with percent triplets and lone "%". */
	foreach (edge_lengths() as $len) {
		for ($k = 0; $k < 3; $k++) {
			$t = str_replace(['{', '}'], '', value($len, pick(['ur', 'ure', 'ur2', 'ure234m', 'u'])));
			if (mt_rand(0, 1)) {
				$t = substr_replace($t, pick(['%41', '%4', '%', '%zz', '%e9']), mt_rand(0, strlen($t)), 0);
			}
			$cases[] = [$t, [], ref_literal($t)];
		}
	}
	/* Templates with every operator over strings, lists and maps: the
	 * paths are compared with each other only. */
	$ops = ['', '+', '#', '.', '/', ';', '?', '&'];
	for ($k = 0; $k < 1500; $k++) {
		$vars = [];
		$t = '';
		for ($e = mt_rand(1, 4); $e > 0; $e--) {
			$t .= str_replace(['{', '}'], '', value(mt_rand(0, 40), pick(['u', 'ur', 'ure2', 'ur3m'])));
			$specs = [];
			for ($n = mt_rand(1, 3); $n > 0; $n--) {
				$name = pick(['a', 'b', 'list', 'map', 'x_1', 'v%41']);
				$len = pick([0, 1, 7, 15, 16, 17, 31, 32, 33, 64, mt_rand(0, 300)]);
				$vars[$name] = match (mt_rand(0, 3)) {
					0, 1 => value($len),
					2 => array_map(static fn () => value(mt_rand(0, 40)), range(0, mt_rand(0, 4))),
					3 => array_combine(
						array_map(static fn ($i) => value(mt_rand(1, 20)) . "#$i", range(0, 3)),
						array_map(static fn () => value(mt_rand(0, 40)), range(0, 3))),
				};
				$specs[] = $name . pick(['', '', '*', ':' . mt_rand(1, 40)]);
			}
			$t .= '{' . pick($ops) . implode(',', $specs) . '}';
		}
		$cases[] = [$t, $vars, null];
	}
	return $cases;
}

/* --- Runs --------------------------------------------------------------- */

function hashes(array $cases): string
{
	$h = '';
	foreach ($cases as [$t, $vars]) {
		$h .= md5(quorlin($t, $vars), true);
	}
	return $h;
}

function hex(string $s): string
{
	return strlen($s) > 200 ? bin2hex(substr($s, 0, 200)) . '...(' . strlen($s) . ' bytes)' : bin2hex($s);
}

function fail(string $what, array $case, ?string $got = null, ?string $want = null): void
{
	fprintf(STDERR, "encoder: %s\n  template %s\n  variables %s\n", $what, hex($case[0]),
		hex(serialize($case[1])));
	if ($got !== null) {
		fprintf(STDERR, "  got  %s\n  want %s\n", $got, $want);
	}
	exit(1);
}

$seed = (int)($argv[1] ?? 6570);

if (($argv[2] ?? '') === '--hashes') {
	/* A subprocess: the hashes of every case into the file named. */
	file_put_contents($argv[3], hashes(cases($seed)));
	exit(0);
}

$cases = cases($seed);
foreach ($cases as $case) {
	if ($case[2] !== null) {
		$got = quorlin($case[0], $case[1]);
		if ($got !== $case[2]) {
			fail('differs from the reference', $case, $got, $case[2]);
		}
	}
}
$mine = hashes($cases);

$root = dirname(__DIR__, 2);
$modules = preg_split('/\s+/', trim(getenv('QUORLIN_DIFF_MODULES') ?: ''), -1, PREG_SPLIT_NO_EMPTY);
$default = "$root/modules/quorlin.so";
$runs = [];
foreach (['avx2', 'ssse3', 'sse2', 'scalar'] as $level) {
	$runs[] = [$default, $level];
}
foreach ($modules as $so) {
	$runs[] = [$so, ''];
}
$tmp = tempnam(sys_get_temp_dir(), 'quorlin-diff');
foreach ($runs as [$so, $level]) {
	$cmd = sprintf('QUORLIN_SIMD=%s %s -n -d extension=%s %s %d --hashes %s', escapeshellarg($level),
		escapeshellarg(PHP_BINARY), escapeshellarg($so), escapeshellarg(__FILE__), $seed, escapeshellarg($tmp));
	exec($cmd, $lines, $status);
	$theirs = (string)@file_get_contents($tmp);
	$label = basename(dirname($so, 2)) . '/' . basename($so) . ($level !== '' ? " QUORLIN_SIMD=$level" : '');
	if ($status !== 0 || strlen($theirs) !== strlen($mine)) {
		@unlink($tmp);
		fwrite(STDERR, "encoder: the run with $label failed (status $status)\n");
		exit(1);
	}
	for ($i = 0; $i < count($cases); $i++) {
		if (substr($theirs, 16 * $i, 16) !== substr($mine, 16 * $i, 16)) {
			@unlink($tmp);
			fail("the run with $label differs from the loaded module", $cases[$i]);
		}
	}
}
@unlink($tmp);
printf("encoder: %d cases, %d checked against the reference, same on %d paths (seed %d)\n",
	count($cases), count(array_filter($cases, static fn ($c) => $c[2] !== null)), count($runs) + 1, $seed);
