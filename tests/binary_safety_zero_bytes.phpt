--TEST--
Zero bytes are ordinary bytes in templates, names, keys and values
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
function show($s) { return addcslashes($s, "\0..\37\177..\377\\"); }
$vars = [
    'v' => 'x',
    'z' => "a\0b",
    'w' => "ab\0cd",
    'c' => "\xC3\0",
    'l' => ["x\0", "\0"],
    'm' => ["k\0" => "v\0", 'j' => "\0"],
];
$cases = [
    "a\0b", "\0", "{v}\0{v}", "%\0", "%0\0", "\0%41\0",
    '{z}', '{+z}', '{#z}', '{?z}', '{z:2}', '{z:3}', '{w}', '{c}',
    '{l}', '{?l*}', '{m}', '{m*}', '{?m*}',
    "{a\0b}", "{\0}", "{v,\0}", "{?v\0}", "{a\0b", "x\0}", "\0{a b}", "{v}\0{",
];
foreach ($cases as $t) {
    $out = quorlin($t, $vars, $r);
    $recs = [];
    foreach ($r['expressions'] as $e) {
        $recs[] = ($e['error'] ? 'error ' : '') . implode('|', array_map('show', array_column($e['vars'], 'name')));
    }
    printf("[%s] => [%s] %d bytes, state %d%s\n", show($t), show($out), strlen($out), $r['state'],
        $recs ? '; ' . implode('; ', $recs) : '');
    if ($r['result'] !== $out) {
        echo "  result differs from the returned string\n";
    }
}
?>
--EXPECT--
[a\000b] => [a%00b] 5 bytes, state 0
[\000] => [%00] 3 bytes, state 0
[{v}\000{v}] => [x%00x] 5 bytes, state 0; v; v
[%\000] => [%25%00] 6 bytes, state 0
[%0\000] => [%250%00] 7 bytes, state 0
[\000%41\000] => [%00%41%00] 9 bytes, state 0
[{z}] => [a%00b] 5 bytes, state 0; z
[{+z}] => [a%00b] 5 bytes, state 0; z
[{#z}] => [#a%00b] 6 bytes, state 0; z
[{?z}] => [?z=a%00b] 8 bytes, state 0; z
[{z:2}] => [a%00] 4 bytes, state 0; z
[{z:3}] => [a%00b] 5 bytes, state 0; z
[{w}] => [ab%00cd] 7 bytes, state 0; w
[{c}] => [%EF%BF%BD%00] 12 bytes, state 0; c
[{l}] => [x%00,%00] 8 bytes, state 0; l
[{?l*}] => [?l=x%00&l=%00] 13 bytes, state 0; l
[{m}] => [k%00,v%00,j,%00] 15 bytes, state 0; m
[{m*}] => [k%00=v%00,j=%00] 15 bytes, state 0; m
[{?m*}] => [?k%00=v%00&j=%00] 16 bytes, state 0; m
[{a\000b}] => [{a\000b}] 5 bytes, state 3; error a\000b
[{\000}] => [{\000}] 3 bytes, state 3; error \000
[{v,\000}] => [{v,\000}] 5 bytes, state 3; error v|\000
[{?v\000}] => [{?v\000}] 5 bytes, state 3; error v\000
[{a\000b] => [{a\000b] 4 bytes, state 2
[x\000}] => [x%00}] 5 bytes, state 2
[\000{a b}] => [%00{a b}] 8 bytes, state 3; error a b
[{v}\000{] => [x%00{] 5 bytes, state 2; v
