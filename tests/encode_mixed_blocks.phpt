--TEST--
Encoding of mixed blocks: every UTF-8 length and malformed sequences straddling the block and chunk edges, after text that passes, is encoded, or is multibyte
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$rep = '%EF%BF%BD';
$hex = static fn (string $s) => strtoupper(implode('', array_map(static fn ($b) => '%' . bin2hex($b), str_split($s))));

/* Pieces with their encodings; malformed ones are followed by ASCII. */
$pieces = [
	'2-byte' => ["\xC3\xA9", '%C3%A9'],
	'3-byte' => ["\xE2\x82\xAC", '%E2%82%AC'],
	'4-byte' => ["\xF0\x9F\x98\x80", '%F0%9F%98%80'],
	'surrogate' => ["\xED\xA0\x80", '%ED%A0%80'],
	'above U+10FFFF' => ["\xF7\xBF\xBF\xBF", '%F7%BF%BF%BF'],
	'cut 3-byte' => ["\xE4\xB8", $rep . $rep],
	'cut 4-byte' => ["\xF0\x9F\x98", $rep . $rep . $rep],
	'lone lead' => ["\xC3", $rep],
	'overlong 2-byte' => ["\xC1\xBF", $rep . $rep],
	'overlong 3-byte' => ["\xE0\x9F\xBF", $rep . $rep . $rep],
	'overlong 4-byte' => ["\xF0\x8F\xBF\xBF", $rep . $rep . $rep . $rep],
	'F8 lead' => ["\xF8\x88\x80\x80", $rep . $rep . $rep . $rep],
	'stray continuations' => ["\x80\xBF", $rep . $rep],
	'lead before a lead' => ["\xC3\xC3\xA9", $rep . '%C3%A9'],
];
/* What comes before the piece: [one unit, its encoding U, its encoding U+R]. */
$befores = [
	'passing' => ['a', 'a', 'a'],
	'encoded' => [' ', '%20', '%20'],
	'reserved' => ['/', '%2F', '/'],
	'multibyte' => ["\xC3\xA9", '%C3%A9', '%C3%A9'],
];
$checked = 0;
$failed = [];
foreach ([16, 32, 48, 64, 96, 4096] as $edge) {
	foreach ($pieces as $pname => [$piece, $penc]) {
		foreach ($befores as $bname => [$unit, $encU, $encUR]) {
			/* The piece starts at every byte from before the edge to on it. */
			for ($start = $edge - strlen($piece); $start <= $edge; $start++) {
				$units = intdiv($start, strlen($unit));
				$pad = str_repeat('a', $start - $units * strlen($unit));
				foreach (['{v}' => $encU, '{+v}' => $encUR] as $template => $enc) {
					foreach (['b', ' x', str_repeat('b', 40)] as $after) {
						$v = str_repeat($unit, $units) . $pad . $piece . $after;
						$want = str_repeat($enc, $units) . $pad . $penc . str_replace(' ', '%20', $after);
						$got = quorlin($template, ['v' => $v]);
						$checked++;
						if ($got !== $want) {
							$failed[] = "$template $pname after $bname at $start (edge $edge): $got";
						}
					}
				}
				/* The same text as literal text, ending at an expression. */
				if ($bname !== 'encoded' && $bname !== 'reserved') {
					$t = str_repeat($unit, $units) . $pad . $piece . 'b{v}c';
					$want = str_repeat($encUR, $units) . $pad . $penc . 'bXc';
					$got = quorlin($t, ['v' => 'X']);
					$checked++;
					if ($got !== $want) {
						$failed[] = "literal $pname after $bname at $start (edge $edge): $got";
					}
				}
			}
		}
	}
}
echo "$checked checked\n", $failed ? implode("\n", array_slice($failed, 0, 10)) . "\n" : "all as expected\n";

/* Long malformed runs, and runs that fill a chunk's room with replacements. */
$long = [
	'10,000 malformed bytes' => [str_repeat("\xFF", 10000), str_repeat($rep, 10000)],
	'1,000 malformed bytes' => [str_repeat("\xFF", 1000), str_repeat($rep, 1000)],
	'1,023 bytes encoded whole' => [str_repeat("\xE4\xB8\xAD", 341), str_repeat('%E4%B8%AD', 341)],
	'malformed then valid across chunks' => [str_repeat("\x80", 5000) . str_repeat("\xC3\xA9", 3000),
		str_repeat($rep, 5000) . str_repeat('%C3%A9', 3000)],
	'a sequence across the 4 KiB chunk edge' => [str_repeat('a', 4095) . "\xE2\x82\xAC" . str_repeat(' ', 5000),
		str_repeat('a', 4095) . '%E2%82%AC' . str_repeat('%20', 5000)],
	'passing text, one malformed byte per block' => [str_repeat(str_repeat('a', 15) . "\xFF", 600),
		str_repeat(str_repeat('a', 15) . $rep, 600)],
	'multibyte text with a malformed byte in every other block' => [str_repeat("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 x\xC3", 700),
		str_repeat('%C3%A9%E2%82%AC%F0%9F%98%80%20x' . $rep, 700)],
];
foreach ($long as $name => [$v, $want]) {
	foreach (['{v}', '{+v}'] as $template) {
		echo $name, ' ', $template, ': ', quorlin($template, ['v' => $v]) === $want ? 'ok' : 'WRONG', "\n";
	}
}
?>
--EXPECTF--
%d checked
all as expected
10,000 malformed bytes {v}: ok
10,000 malformed bytes {+v}: ok
1,000 malformed bytes {v}: ok
1,000 malformed bytes {+v}: ok
1,023 bytes encoded whole {v}: ok
1,023 bytes encoded whole {+v}: ok
malformed then valid across chunks {v}: ok
malformed then valid across chunks {+v}: ok
a sequence across the 4 KiB chunk edge {v}: ok
a sequence across the 4 KiB chunk edge {+v}: ok
passing text, one malformed byte per block {v}: ok
passing text, one malformed byte per block {+v}: ok
multibyte text with a malformed byte in every other block {v}: ok
multibyte text with a malformed byte in every other block {+v}: ok
