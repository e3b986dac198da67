--TEST--
Encoding across the 16- and 32-byte blocks of the vector scans: runs, UTF-8 sequences, malformed bytes and prefixes at every edge
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$a = fn (int $n) => str_repeat('a', $n);
$rep = '%EF%BF%BD';
$cases = [
	// [template, value, expected]
	'values shorter than a block pass whole' => ['{v}', 'abcdefghijklmno', 'abcdefghijklmno'],
	'one byte to encode at the end of a short value' => ['{v}', 'abcdefghijklmn ', 'abcdefghijklmn%20'],
	'one byte to encode at the start of a short value' => ['{v}', ' bcd', '%20bcd'],
	'short values of every length below a block' => ['{v}', 'abc', 'abc'],
	'four bytes' => ['{v}', 'ab/c', 'ab%2Fc'],
	'eight bytes' => ['{+v}', 'ab/c d~e', 'ab/c%20d~e'],
	'run of 16 ending at a two-byte sequence' => ['{v}', $a(16) . "\xC3\xBC", $a(16) . '%C3%BC'],
	'run of 15 then a sequence across the block end' => ['{v}', $a(15) . "\xE2\x82\xAC" . $a(20), $a(15) . '%E2%82%AC' . $a(20)],
	'run of 14 then a four-byte sequence across the block end' => ['{v}', $a(14) . "\xF0\x9F\x98\x80" . $a(14), $a(14) . '%F0%9F%98%80' . $a(14)],
	'run of 17' => ['{v}', $a(17), $a(17)],
	'run of 31, 32 and 33' => ['{v}', $a(31) . '!' . $a(32) . '!' . $a(33), $a(31) . '%21' . $a(32) . '%21' . $a(33)],
	'a byte to encode at offset 255 of a long run' => ['{v}', $a(255) . ' ' . $a(300), $a(255) . '%20' . $a(300)],
	'a byte to encode at offset 256 of a long run' => ['{v}', $a(256) . ' ' . $a(300), $a(256) . '%20' . $a(300)],
	'a byte to encode in the last half block of a long run' => ['{+v}', $a(280) . '<' . $a(3), $a(280) . '%3C' . $a(3)],
	'reserved characters in a long run under +' => ['{+v}', str_repeat(':/?#[]@!$&\'()*+,;=', 20), str_repeat(':/?#[]@!$&\'()*+,;=', 20)],
	'reserved characters in a long run under the simple operator' => ['{v}', str_repeat('a/b', 30), str_repeat('a%2Fb', 30)],
	'every byte encoded, a block and more' => ['{v}', str_repeat(' "<>\\^`{|}%', 5), str_repeat('%20%22%3C%3E%5C%5E%60%7B%7C%7D%25', 5)],
	'dense block ends inside a two-byte sequence' => ['{v}', str_repeat(' ', 15) . "\xC3\xBC" . str_repeat(' ', 16), str_repeat('%20', 15) . '%C3%BC' . str_repeat('%20', 16)],
	'dense block ends inside a three-byte sequence' => ['{v}', str_repeat(' ', 14) . "\xE4\xB8\xAD" . str_repeat(' ', 16), str_repeat('%20', 14) . '%E4%B8%AD' . str_repeat('%20', 16)],
	'dense block ends inside a four-byte sequence' => ['{v}', str_repeat(' ', 13) . "\xF0\x9F\x98\x80" . str_repeat(' ', 16), str_repeat('%20', 13) . '%F0%9F%98%80' . str_repeat('%20', 16)],
	'multibyte text, blocks of sequences' => ['{v}', str_repeat("\xE4\xB8\xAD\xC3\xA9 \xF0\x9F\x98\x80", 8), str_repeat('%E4%B8%AD%C3%A9%20%F0%9F%98%80', 8)],
	'surrogates and code points above U+10FFFF in dense blocks' => ['{v}', str_repeat("\xED\xA0\x80\xF4\x90\x80\x80\xF7\xBF\xBF\xBF ", 4), str_repeat('%ED%A0%80%F4%90%80%80%F7%BF%BF%BF%20', 4)],
	'overlong forms in a dense block' => ['{v}', str_repeat(' ', 10) . "\xC0\x80\xE0\x80\x80\xF0\x80\x80\x80" . str_repeat(' ', 10), str_repeat('%20', 10) . str_repeat($rep, 2) . str_repeat($rep, 3) . str_repeat($rep, 4) . str_repeat('%20', 10)],
	'E0 and F0 just above their overlong ranges' => ['{v}', str_repeat(' ', 12) . "\xE0\xA0\x80\xF0\x90\x80\x80" . str_repeat(' ', 12), str_repeat('%20', 12) . '%E0%A0%80%F0%90%80%80' . str_repeat('%20', 12)],
	'C1 and C2 leads in a dense block' => ['{v}', str_repeat(' ', 14) . "\xC1\xBF\xC2\x80" . str_repeat(' ', 14), str_repeat('%20', 14) . $rep . $rep . '%C2%80' . str_repeat('%20', 14)],
	'F8 lead in a dense block' => ['{v}', str_repeat(' ', 9) . "\xF8\x88\x80\x80" . str_repeat(' ', 9), str_repeat('%20', 9) . str_repeat($rep, 4) . str_repeat('%20', 9)],
	'stray continuation bytes at the start of a block' => ['{v}', "\x80\xBF" . str_repeat(' ', 20), $rep . $rep . str_repeat('%20', 20)],
	'truncated sequence straddling two blocks' => ['{v}', str_repeat(' ', 15) . "\xE4\xB8" . str_repeat(' ', 20), str_repeat('%20', 15) . $rep . $rep . str_repeat('%20', 20)],
	'truncated sequence at the very end' => ['{v}', str_repeat(' ', 31) . "\xF0\x9F\x98", str_repeat('%20', 31) . $rep . $rep . $rep],
	'lead byte as the last byte of a long value' => ['{v}', $a(40) . "\xC3", $a(40) . $rep],
	'malformed bytes only, more than a block' => ['{v}', str_repeat("\xFF", 40), str_repeat($rep, 40)],
	'zero bytes in a long value' => ['{v}', str_repeat("a\0", 20), str_repeat('a%00', 20)],
	'prefix cut inside the first block' => ['{v:10}', $a(40), $a(10)],
	'prefix cut right after a block' => ['{v:17}', $a(16) . "\xC3\xBC" . $a(20), $a(16) . '%C3%BC'],
	'prefix counting multibyte characters across a block' => ['{v:12}', str_repeat("\xC3\xA9", 20), str_repeat('%C3%A9', 12)],
	'prefix counting a malformed byte as one character' => ['{v:3}', "a\xFFbcd", 'a' . $rep . 'b'],
	'literal run of 16 ending at a brace' => [$a(16) . '{v}', 'x', $a(16) . 'x'],
	'literal run of 15 ending at a brace' => [$a(15) . '{v}' . $a(15), 'x', $a(15) . 'x' . $a(15)],
	'literal percent triplet at a block boundary' => [$a(15) . '%41' . $a(20), '', $a(15) . '%41' . $a(20)],
	'literal lone percent at a block boundary' => [$a(16) . '%4x' . $a(20), '', $a(16) . '%254x' . $a(20)],
	'literal multibyte text across blocks' => [str_repeat("\xE4\xB8\xAD ", 10) . '{v}', 'x', str_repeat('%E4%B8%AD%20', 10) . 'x'],
	'literal dense text with braces kept for the processor' => [str_repeat('<>', 10) . '{v}' . str_repeat('"', 20), 'x', str_repeat('%3C%3E', 10) . 'x' . str_repeat('%22', 20)],
	'literal closing brace after a dense run' => [str_repeat(' ', 20) . '}' . str_repeat(' ', 20), '', str_repeat('%20', 20) . '}' . str_repeat('%20', 20)],
	'literal malformed UTF-8 straddling a block' => [$a(15) . "\xC3" . $a(16), '', $a(15) . $rep . $a(16)],
	'long literal over a thousand bytes' => [str_repeat('abc/', 300) . '{v}', 'x', str_repeat('abc/', 300) . 'x'],
];
foreach ($cases as $name => [$template, $value, $expected]) {
	$got = quorlin($template, ['v' => $value]);
	echo $got === $expected ? 'ok   ' : 'FAIL ', $name, "\n";
	if ($got !== $expected) {
		echo '  got      ', $got, "\n  expected ", $expected, "\n";
	}
}
?>
--EXPECT--
ok   values shorter than a block pass whole
ok   one byte to encode at the end of a short value
ok   one byte to encode at the start of a short value
ok   short values of every length below a block
ok   four bytes
ok   eight bytes
ok   run of 16 ending at a two-byte sequence
ok   run of 15 then a sequence across the block end
ok   run of 14 then a four-byte sequence across the block end
ok   run of 17
ok   run of 31, 32 and 33
ok   a byte to encode at offset 255 of a long run
ok   a byte to encode at offset 256 of a long run
ok   a byte to encode in the last half block of a long run
ok   reserved characters in a long run under +
ok   reserved characters in a long run under the simple operator
ok   every byte encoded, a block and more
ok   dense block ends inside a two-byte sequence
ok   dense block ends inside a three-byte sequence
ok   dense block ends inside a four-byte sequence
ok   multibyte text, blocks of sequences
ok   surrogates and code points above U+10FFFF in dense blocks
ok   overlong forms in a dense block
ok   E0 and F0 just above their overlong ranges
ok   C1 and C2 leads in a dense block
ok   F8 lead in a dense block
ok   stray continuation bytes at the start of a block
ok   truncated sequence straddling two blocks
ok   truncated sequence at the very end
ok   lead byte as the last byte of a long value
ok   malformed bytes only, more than a block
ok   zero bytes in a long value
ok   prefix cut inside the first block
ok   prefix cut right after a block
ok   prefix counting multibyte characters across a block
ok   prefix counting a malformed byte as one character
ok   literal run of 16 ending at a brace
ok   literal run of 15 ending at a brace
ok   literal percent triplet at a block boundary
ok   literal lone percent at a block boundary
ok   literal multibyte text across blocks
ok   literal dense text with braces kept for the processor
ok   literal closing brace after a dense run
ok   literal malformed UTF-8 straddling a block
ok   long literal over a thousand bytes
