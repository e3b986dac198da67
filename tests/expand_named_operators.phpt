--TEST--
Named operators ; ? & with empty values, lists, maps and encoded names
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = [
    'a' => '1',
    'b' => '2',
    'e' => '',
    'f' => false,
    'sp' => 'a b/c?d',
    'a%20b' => 'x',
    'a.b' => 'd',
    'list' => ['a', ''],
    'blank' => [''],
    'map' => ['k' => 'v', 'e' => ''],
    'emap' => ['k' => ''],
];
$cases = [
    '{;a,b}', '{?a,b}', '{&a,b}',
    '{;e}', '{?e}', '{&e}', '{?f}', '{;e,a}',
    '{?sp}', '{;sp:3}', '{?a*}',
    '{?a%20b}', '{&a.b}',
    '{;list}', '{;list*}', '{?list}', '{?list*}', '{&list*}',
    '{;blank}', '{?blank}', '{;blank*}', '{?blank*}',
    '{;map}', '{;map*}', '{?map}', '{?map*}', '{&map*}',
    '{;emap}', '{?emap}', '{;emap*}', '{?emap*}',
    '{?und,a}', '{&a,und,b}',
];
foreach ($cases as $t) {
    printf("%-12s [%s]\n", $t, quorlin($t, $vars));
}
?>
--EXPECT--
{;a,b}       [;a=1;b=2]
{?a,b}       [?a=1&b=2]
{&a,b}       [&a=1&b=2]
{;e}         [;e]
{?e}         [?e=]
{&e}         [&e=]
{?f}         [?f=]
{;e,a}       [;e;a=1]
{?sp}        [?sp=a%20b%2Fc%3Fd]
{;sp:3}      [;sp=a%20b]
{?a*}        [?a=1]
{?a%20b}     [?a%2520b=x]
{&a.b}       [&a.b=d]
{;list}      [;list=a,]
{;list*}     [;list=a;list]
{?list}      [?list=a,]
{?list*}     [?list=a&list=]
{&list*}     [&list=a&list=]
{;blank}     [;blank]
{?blank}     [?blank=]
{;blank*}    [;blank]
{?blank*}    [?blank=]
{;map}       [;map=k,v,e]
{;map*}      [;k=v;e]
{?map}       [?map=k,v,e]
{?map*}      [?k=v&e=]
{&map*}      [&k=v&e=]
{;emap}      [;emap=k]
{?emap}      [?emap=k]
{;emap*}     [;k]
{?emap*}     [?k=]
{?und,a}     [?a=1]
{&a,und,b}   [&a=1&b=2]
