--TEST--
Literal text: reserved characters pass, the rest is percent-encoded, valid triplets are kept as written
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$cases = [
    '',
    'abc',
    'a b',
    " !\"#$&'()*+,-./09:;<=>?@AZ[\\]^_`az|~",
    "\x01\x09\x0a\x1f\x7f",
    '%4A%4a%7e%00',
    '%',
    '%4',
    '%zz',
    '%%41',
    '%4G',
    '%g4',
    'x%2',
    "\xC3\xBC",
    "\xE2\x82\xAC!",
    "\xF0\x9F\x98\x80",
    "\xFFab",
    "ab\xC3",
    "\xC3%41",
    "\xC3{b}",
];
foreach ($cases as $t) {
    $out = quorlin($t, ['b' => 'B'], $r);
    printf("[%s] => [%s] state %d, %d records\n",
        addcslashes($t, "\0..\37\177..\377\\"), $out, $r['state'], count($r['expressions']));
}
?>
--EXPECT--
[] => [] state 0, 0 records
[abc] => [abc] state 0, 0 records
[a b] => [a%20b] state 0, 0 records
[ !"#$&'()*+,-./09:;<=>?@AZ[\\]^_`az|~] => [%20!%22#$&'()*+,-./09:;%3C=%3E?@AZ[%5C]%5E_%60az%7C~] state 0, 0 records
[\001\t\n\037\177] => [%01%09%0A%1F%7F] state 0, 0 records
[%4A%4a%7e%00] => [%4A%4a%7e%00] state 0, 0 records
[%] => [%25] state 0, 0 records
[%4] => [%254] state 0, 0 records
[%zz] => [%25zz] state 0, 0 records
[%%41] => [%25%41] state 0, 0 records
[%4G] => [%254G] state 0, 0 records
[%g4] => [%25g4] state 0, 0 records
[x%2] => [x%252] state 0, 0 records
[\303\274] => [%C3%BC] state 0, 0 records
[\342\202\254!] => [%E2%82%AC!] state 0, 0 records
[\360\237\230\200] => [%F0%9F%98%80] state 0, 0 records
[\377ab] => [%EF%BF%BDab] state 0, 0 records
[ab\303] => [ab%EF%BF%BD] state 0, 0 records
[\303%41] => [%EF%BF%BD%41] state 0, 0 records
[\303{b}] => [%EF%BF%BDB] state 0, 1 records
