<?php
// SPDX-License-Identifier: BSD-3-Clause
// Writes the seed corpus: templates covering every operator, modifier and
// fault, some with a variables description (see decode.cpp) after "\0\0".
$dir = __DIR__ . '/corpus';
@mkdir($dir);

$templates = [
    '', 'plain literal', '/search{?q,lang}', '{var}', '{hello}', '{+hello}', '{#hello}',
    '{.var}', '{/var,x}', '{;x,empty}', '{?x,empty}', '{&var,x}', '{half}{+half}',
    '{var:3}', '{var:9999}', '{list}', '{list*}', '{/list*}', '{;list}', '{?list*}',
    '{keys}', '{keys*}', '{+keys*}', '{;keys*}', '{?keys}', '{&keys*}', '{utf}{+utf:2}',
    '{zero}', "a\0b{var}", '{1}{01}', '{nested}', '{obj}', '{f}{t}{und}{emptylist}',
    'a b%zz%4A}', '%4', '{}', '{a b}', '{abc', 'x{a{b}y', '{{b}', '}x{', '{b}}',
    '{a:0}', '{a:10000}', '{a:x,b}', '{a:}', '{a%2}', '{a%20b}', '{,}', '{+}',
    '{=a}', '{a*b}', '{a**}', '{a,}', '{.a.b}', '{a:1}{b:10}{c:100}{d:1000}',
    "\xC3\xBC\xFFab\xC3", '{!a}{@b}{|c}',
];
foreach ($templates as $i => $t) {
    file_put_contents(sprintf('%s/t%02d', $dir, $i), $t);
}

// Descriptions: flags byte, then name/value entries. Kinds: 0 string,
// 1 int64, 2 double, 3 true, 4 false, 5 null, 6 list, 7 map, 8 [], 9 string
// object, 10 throwing object, 11 small int, 12 reference, 0xEE changing object.
// Bulk: a string length of 254 repeats a pattern (length, pattern, 14-bit
// count), an array count byte of 0xF8 and above takes 64 + a 16-bit count
// modulo 960 entries, repeating the scalars read once the bytes run out.
$str = fn(string $s) => chr(strlen($s)) . $s;
$d = [
    'result_destructor' => ['{var}{list*}', "\x04"],
    'list_of_kinds' => ['{l}{l*}{?l*}', "\0" . $str('l') . "\x06\x06" . "\x00\x02ab\x01" . str_repeat("\x7f", 8) . "\x03\x05\x08\x09\x01z"],
    'map_int_keys' => ['{m}{m*}{;m*}', "\0" . $str('m') . "\x07\x03" . "\x00\x01k\x00\x01v" . "\x01\x03\x00\x01w" . "\x00\x00\x05"],
    'throwing' => ['{a}{t}', "\0" . $str('t') . "\x0a"],
    'throw_in_list' => ['{l*}', "\0" . $str('l') . "\x06\x02\x00\x01a\x0a"],
    'warning_throws' => ['{l}', "\x01" . $str('l') . "\x06\x01\x06\x01\x00\x01a"],
    'warning_quiet' => ['{l}', "\x00" . $str('l') . "\x06\x01\x06\x01\x00\x01a"],
    'mut_append' => ['{l}{l*}', "\0" . $str('l') . "\x06\x03\x00\x01a\xEE\x00\x00\x01b"],
    'mut_replace' => ['{l}{l}', "\0" . $str('l') . "\x06\x02\xEE\x02\x00\x01b"],
    'mut_clear' => ['{m*}', "\0" . $str('m') . "\x07\x03\x00\x01a\x00\x01x\xEE\x05\x00\x01b\x00\x01y"],
    'mut_grow' => ['{l}', "\0" . $str('l') . "\x06\x02\xEE\x04\x00\x01b"],
    'mut_top' => ['{a}{b}{var}', "\0" . $str('a') . "\x09\x01A" . $str('z') . "\xEE\x03"],
    'reference' => ['{r}{r*}', "\0" . $str('r') . "\x0c\x06\x02\x00\x01p\x00\x01q"],
    'float_nan' => ['{d}', "\0" . $str('d') . "\x02\x7f\xf8\x00\x00\x00\x00\x00\x01"],
    'no_defaults' => ['{var}{x}', "\x02" . $str('x') . "\x0b\xff"],
    'binary_value' => ['{b}{+b}{#b:2}', "\0" . $str('b') . "\x00\x06\x00\xff\xc3\x28%x"],
    'bulk_list' => ['{l}{?l*}', "\x02" . $str('l') . "\x06\xf8\x01\x00\x00\xfe\x03ab \x00\x10\x0b\x07"],
    'bulk_map' => ['{+m*}', "\x02" . $str('m') . "\x07\xf8\x01\xb4\x00\x01k\x00\xfe\x01\xff\x04\x00"],
    'bulk_value' => ['{v:9999}{v}', "\x02" . $str('v') . "\x00\xfe\x02\xc3\xa9\x10\x00"],
];
foreach ($d as $name => [$t, $spec]) {
    file_put_contents("$dir/v_$name", $t . "\0\0" . $spec);
}
// URIs made to make the matcher search, as raw description bytes (each
// input's description is also matched as a URI): the meter's bound must
// hold on each, at the 4 KiB the fuzzer takes.
$reserved = '%2F,';
for ($i = 0; strlen($reserved) < 1800; $i++) {
    $reserved .= 'a' . $i . ',';
}
$reserved .= str_repeat('b', 1800) . ',%2F';
$query = '?';
for ($i = 0; strlen($query) < 3900; $i++) {
    $query .= ($i ? '&' : '') . 'k' . $i . '=v';
}
$m = [
    'reserved_rest' => ['/f/{+rest}', '/f/' . $reserved],
    'reserved_base' => ['{+base}/users/{id}', $reserved . '/users/7'],
    'fragment' => ['/p{#frag}', '/p#' . $reserved],
    'dotted_map' => ['{.m*}', '.k=' . str_repeat('a.', 600) . 'b=' . str_repeat('c', 1200) . '.d=v'],
    'reruns' => ['{+base}{/path*}', '%2F,' . str_repeat('a', 3800) . ',%2F,b'],
    'query_keys' => ['{?query*}', $query],
    'adjacent' => ['{a}{b}{c}{d}', str_repeat('x', 3900)],
    'commas' => ['{x,y}', str_repeat(',', 3900)],
    // Bare keys to the end, the last twice; and a long literal before a
    // short URI, whose first run sizes the matcher's tables.
    'bare_keys' => ['{+m*}', '%2F=1,' . implode(',', array_map(fn ($i) => "b$i", range(0, 640))) . ',b640'],
    'long_literal' => ['{m}{m*}{;m*}' . str_repeat("\xFF\x93", 400), "\x05"],
];
foreach ($m as $name => [$t, $uri]) {
    file_put_contents("$dir/m_$name", $t . "\0\0" . $uri);
}
echo count(glob("$dir/*")), " seeds in $dir\n";
