--TEST--
Template::match(): a name repeated with prefix modifiers takes the value every occurrence agrees on
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* The parse is chosen as for unique names. A repeated name takes its
 * first occurrence's value if every occurrence agrees on it; else that of
 * its fullest occurrence (no prefix, else the longest), as a string, and
 * then as a list or map; else null. */
$cases = [
    ['{x:1}/{x}', 'j/john'],              // "john" gives "j" under :1
    ['{x:1}/{x}', 'ab/ab'],               // a string "ab" gives "a": the list agrees
    ['{y}/{x:1}/{x}', 'q/ab/ab'],         // a unique name stays a string
    ['{x}/{x:1}', 'john/j'],
    ['{/var:1,var}', '/v/value'],         // RFC 6570, section 3.2.6
    ['/search/{term:1}/{term}', '/search/j/john'],
    ['{?x:2,x}', '?x=ab&x=abc'],
    ['{x:2}/{x:5}/{x}', 'ab/abcde/abcdefg'],
    ['{x:1}/{x}', 'j/jo,hn'],             // neither the string nor the list agrees
    ['{x:1}/{x}', 'k/john'],
    ['{x}/{x}', 'a/a'],
    ['{x}/{x}', 'a/b'],
    ['{x}{x}', 'aa'],                     // the first {x} takes "aa"
];
foreach ($cases as [$template, $uri]) {
    $t = new Quorlin\Template($template);
    $r = $t->match($uri);
    printf("%-24s %-18s %s%s\n", $template, $uri, json_encode($r),
           $r !== null && $t->expand($r) !== $uri ? '  DOES NOT EXPAND BACK' : '');
}
?>
--EXPECT--
{x:1}/{x}                j/john             {"x":"john"}
{x:1}/{x}                ab/ab              {"x":["ab"]}
{y}/{x:1}/{x}            q/ab/ab            {"y":"q","x":["ab"]}
{x}/{x:1}                john/j             {"x":"john"}
{/var:1,var}             /v/value           {"var":"value"}
/search/{term:1}/{term}  /search/j/john     {"term":"john"}
{?x:2,x}                 ?x=ab&x=abc        {"x":"abc"}
{x:2}/{x:5}/{x}          ab/abcde/abcdefg   {"x":"abcdefg"}
{x:1}/{x}                j/jo,hn            null
{x:1}/{x}                k/john             null
{x}/{x}                  a/a                {"x":"a"}
{x}/{x}                  a/b                null
{x}{x}                   aa                 null
