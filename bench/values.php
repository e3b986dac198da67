<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Long values: throughput of {v} and {+v} beside rawurlencode() of the same
 * value, in MB/s of input. */
require __DIR__ . '/lib.php';

mt_srand(6570);

function pick(string $alphabet): string
{
	return $alphabet[mt_rand(0, strlen($alphabet) - 1)];
}

/* Value generators; each makes at least $len bytes and is cut to $len at a
 * character boundary. */
$kinds = [
	'a unreserved' => static function (int $len) {
		$u = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~';
		$s = '';
		while (strlen($s) < $len) {
			$s .= pick($u);
		}
		return $s;
	},
	/* Words of 3 to 14 letters with a space or punctuation between them:
	 * about one byte in ten needs encoding. */
	'b typical text' => static function (int $len) {
		$s = '';
		while (strlen($s) < $len) {
			$w = mt_rand(3, 14);
			for ($i = 0; $i < $w; $i++) {
				$s .= chr(mt_rand(0, 25) + (mt_rand(0, 9) ? 97 : 65));
			}
			$s .= mt_rand(0, 11) ? ' ' : pick(',.;:!?()"');
		}
		return substr($s, 0, $len);
	},
	/* Bytes that neither set lets pass. */
	'c all encoded' => static function (int $len) {
		$e = " \"%<>\\^`{|}\x01\x1F\x7F";
		$s = '';
		while (strlen($s) < $len) {
			$s .= pick($e);
		}
		return $s;
	},
	/* Two-, three- and four-byte characters with a space now and then. */
	'd multibyte UTF-8' => static function (int $len) {
		$chars = ['é', 'ü', 'ж', 'ф', 'Ω', '中', '文', '字', '日', '本', '€', '😀'];
		$s = '';
		while (strlen($s) < $len + 8) {
			$s .= mt_rand(0, 9) ? $chars[mt_rand(0, count($chars) - 1)] : ' ';
		}
		/* Cut before the sequence that would cross $len. */
		while ((ord($s[$len]) & 0xC0) === 0x80) {
			$len--;
		}
		return substr($s, 0, $len);
	},
];

$sizes = ['1 KiB' => 1024, '64 KiB' => 65536, '1 MiB' => 1 << 20];
$targets = ['a unreserved' => 1.0, 'b typical text' => 1.5, 'c all encoded' => 2.0,
            'd multibyte UTF-8' => 1.0];

echo "\n== long values beside rawurlencode (MB/s of input; ratio = quorlin / rawurlencode)\n";
printf("%-18s %-7s %12s %12s %12s %8s %8s   %s\n", 'value', 'size', 'rawurlencode', '{v}', '{+v}',
	'{v} x', '{+v} x', 'target at 64 KiB');
foreach ($kinds as $kind => $make) {
	foreach ($sizes as $label => $len) {
		$s = $make($len);
		bench_check("$kind {v}", quorlin('{v}', ['v' => $s]), rawurlencode($s));
		$vars = ['v' => $s];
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
		]);
		$mbs = static fn (float $ns) => strlen($s) / $ns * 1000;
		/* Throughput ratio is the inverse of the time ratio. */
		$xv = 1 / $r['ratio:v'];
		$xp = 1 / $r['ratio:plus'];
		printf("%-18s %-7s %12.0f %12.0f %12.0f %8.2f %8.2f   %s\n", $kind, $label,
			$mbs($r['raw']), $mbs($r['v']), $mbs($r['plus']), $xv, $xp,
			$len === 65536 ? '{v} ' . bench_verdict($xv, '>=', $targets[$kind])
				. ', {+v} ' . bench_verdict($xp, '>=', $targets[$kind]) : '');
	}
}
