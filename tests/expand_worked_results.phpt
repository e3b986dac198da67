--TEST--
Expansion of strings, lists and maps under every operator (reference table)
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$vars = [
    'var' => 'value',
    'hello' => 'Hello World!',
    'half' => '50%',
    'empty' => '',
    'x' => 1024,
    'y' => '768',
    'path' => '/foo/bar',
    'list' => ['red', 'green', 'blue'],
    'keys' => ['semi' => ';', 'dot' => '.', 'comma' => ','],
    'e1' => [''],
    'mixed' => ['a' => 1, 'b' => ''],
    'nullmap' => ['a' => null],
    'und' => null,
    'emptylist' => [],
];
$cases = [
    '{var}', '{hello}', '{+hello}', '{half}', '{+half}', '{+path}', '{#path}',
    '{var:3}', '{var:30}', '{?var*}',
    '{x,und,y}', '{+x,hello,y}', '{/var,x}', '{;x,y,empty}', '{?x,y,empty}',
    '{#empty}', '{#empty,x}', '{.und,empty,x}',
    '{list}', '{list*}', '{list:2}', '{/list*}', '{;list}', '{;list*}', '{?list*}',
    '{keys}', '{keys*}', '{+keys}', '{+keys*}', '{;keys*}', '{?keys}', '{?keys*}',
    '{e1}', '{?e1}', '{;e1*}', '{x,e1}',
    '{mixed}', '{mixed*}', '{;mixed*}', '{?mixed*}',
    '{nullmap}', '{?nullmap*}',
    '{emptylist}', '{?emptylist}', '{&emptylist,x}',
    '{und}',
];
foreach ($cases as $t) {
    $out = quorlin($t, $vars, $r);
    printf("%-16s [%s]%s\n", $t, $out, $r['state'] ? " state {$r['state']}" : '');
}
?>
--EXPECT--
{var}            [value]
{hello}          [Hello%20World%21]
{+hello}         [Hello%20World!]
{half}           [50%25]
{+half}          [50%25]
{+path}          [/foo/bar]
{#path}          [#/foo/bar]
{var:3}          [val]
{var:30}         [value]
{?var*}          [?var=value]
{x,und,y}        [1024,768]
{+x,hello,y}     [1024,Hello%20World!,768]
{/var,x}         [/value/1024]
{;x,y,empty}     [;x=1024;y=768;empty]
{?x,y,empty}     [?x=1024&y=768&empty=]
{#empty}         [#]
{#empty,x}       [#,1024]
{.und,empty,x}   [..1024]
{list}           [red,green,blue]
{list*}          [red,green,blue]
{list:2}         [red,green,blue]
{/list*}         [/red/green/blue]
{;list}          [;list=red,green,blue]
{;list*}         [;list=red;list=green;list=blue]
{?list*}         [?list=red&list=green&list=blue]
{keys}           [semi,%3B,dot,.,comma,%2C]
{keys*}          [semi=%3B,dot=.,comma=%2C]
{+keys}          [semi,;,dot,.,comma,,]
{+keys*}         [semi=;,dot=.,comma=,]
{;keys*}         [;semi=%3B;dot=.;comma=%2C]
{?keys}          [?keys=semi,%3B,dot,.,comma,%2C]
{?keys*}         [?semi=%3B&dot=.&comma=%2C]
{e1}             []
{?e1}            [?e1=]
{;e1*}           [;e1]
{x,e1}           [1024,]
{mixed}          [a,1,b]
{mixed*}         [a=1,b]
{;mixed*}        [;a=1;b]
{?mixed*}        [?a=1&b=]
{nullmap}        [a]
{?nullmap*}      [?a=]
{emptylist}      []
{?emptylist}     []
{&emptylist,x}   [&x=1024]
{und}            []
