--TEST--
Prefix modifier counts characters, never splits a UTF-8 sequence and is ignored on arrays
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = [
    'var' => 'value',
    'path' => '/foo/bar',
    'uni' => "h\xC3\xA9llo",
    'emo' => "\xF0\x9F\x98\x80x",
    'bad' => "\xFFab",
    'cut' => "a\xC3",
    'pct' => '%41bc',
    'x' => 1024,
    'e' => '',
    'list' => ['red', 'green'],
    'keys' => ['k' => 'v'],
];
$cases = [
    '{var:1}', '{var:3}', '{var:5}', '{var:6}', '{var:9999}', '{var:3,var}',
    '{uni:1}', '{uni:2}', '{uni:4}', '{uni:5}', '{uni:6}',
    '{emo:1}', '{emo:2}', '{bad:2}', '{cut:2}', '{pct:2}', '{x:2}',
    '{+path:6}', '{#path:4}', '{path:2}',
    '{?var:3}', '{;var:2}', '{&var:1,x:2}', '{;e:3}', '{?e:3}',
    '{list:1}', '{?list:1}', '{/list:2}', '{keys:1}',
];
foreach ($cases as $t) {
    printf("%-12s [%s]\n", $t, quorlin($t, $vars));
}
?>
--EXPECT--
{var:1}      [v]
{var:3}      [val]
{var:5}      [value]
{var:6}      [value]
{var:9999}   [value]
{var:3,var}  [val,value]
{uni:1}      [h]
{uni:2}      [h%C3%A9]
{uni:4}      [h%C3%A9ll]
{uni:5}      [h%C3%A9llo]
{uni:6}      [h%C3%A9llo]
{emo:1}      [%F0%9F%98%80]
{emo:2}      [%F0%9F%98%80x]
{bad:2}      [%EF%BF%BDa]
{cut:2}      [a%EF%BF%BD]
{pct:2}      [%254]
{x:2}        [10]
{+path:6}    [/foo/b]
{#path:4}    [#/foo]
{path:2}     [%2Ff]
{?var:3}     [?var=val]
{;var:2}     [;var=va]
{&var:1,x:2} [&var=v&x=10]
{;e:3}       [;e]
{?e:3}       [?e=]
{list:1}     [red,green]
{?list:1}    [?list=red,green]
{/list:2}    [/red,green]
{keys:1}     [k,v]
