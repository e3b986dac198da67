--TEST--
Brace faults and malformed expressions are copied through raw and set the state code
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = ['b' => 'B', 'x' => 1];
$cases = [
    'a b%zz%4A}',
    '}',
    'x}{b}',
    '{b}}',
    '{',
    'a{',
    '{abc',
    '{a b',
    '{a%zz b',
    '{b}{c d',
    'x{a{b}y',
    '{{b}',
    '{a b{b}',
    '{{{b}}}',
    '}x{',
    '{}',
    '{}{b}',
    '{}}',
    '{b}%7B{}',
    '{a b}',
    '{a"<>\\^`|b}',
    '{a%zz}',
    '{a b}{b}{c d}',
    '{a b}}',
    '}{a b}',
    '{a b}{c',
    "\xE2\x82}",
];
foreach ($cases as $t) {
    $out = quorlin($t, $vars, $r);
    printf("[%s] => [%s] state %d, %d records\n",
        addcslashes($t, "\0..\37\177..\377\\"), addcslashes($out, "\0..\37\177..\377\\"),
        $r['state'], count($r['expressions']));
}
var_dump(quorlin('{a b}}', $vars, $r), $r['state'] === QUORLIN_ERROR_SYNTAX);
var_dump(quorlin('{a b}', $vars, $r), $r['state'] === QUORLIN_ERROR_EXPRESSION);
var_dump(quorlin('{b}', $vars, $r), $r['state'] === QUORLIN_ERROR_NONE);
?>
--EXPECT--
[a b%zz%4A}] => [a%20b%25zz%4A}] state 2, 0 records
[}] => [}] state 2, 0 records
[x}{b}] => [x}B] state 2, 1 records
[{b}}] => [B}] state 2, 1 records
[{] => [{] state 2, 0 records
[a{] => [a{] state 2, 0 records
[{abc] => [{abc] state 2, 0 records
[{a b] => [{a b] state 2, 0 records
[{a%zz b] => [{a%zz b] state 2, 0 records
[{b}{c d] => [B{c d] state 2, 1 records
[x{a{b}y] => [x{aBy] state 2, 1 records
[{{b}] => [{B] state 2, 1 records
[{a b{b}] => [{a bB] state 2, 1 records
[{{{b}}}] => [{{B}}] state 2, 1 records
[}x{] => [}x{] state 2, 0 records
[{}] => [{}] state 0, 0 records
[{}{b}] => [{}B] state 0, 1 records
[{}}] => [{}}] state 2, 0 records
[{b}%7B{}] => [B%7B{}] state 0, 1 records
[{a b}] => [{a b}] state 3, 1 records
[{a"<>\\^`|b}] => [{a"<>\\^`|b}] state 3, 1 records
[{a%zz}] => [{a%zz}] state 3, 1 records
[{a b}{b}{c d}] => [{a b}B{c d}] state 3, 3 records
[{a b}}] => [{a b}}] state 2, 1 records
[}{a b}] => [}{a b}] state 2, 1 records
[{a b}{c] => [{a b}{c] state 2, 1 records
[\342\202}] => [%EF%BF%BD%EF%BF%BD}] state 2, 0 records
string(6) "{a b}}"
bool(true)
string(5) "{a b}"
bool(true)
string(1) "B"
bool(true)
