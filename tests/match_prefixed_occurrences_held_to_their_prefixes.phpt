--TEST--
Template::match(): where the parse of unique names reads a prefixed occurrence past its prefix, the occurrences agree on a string
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* The first {x:3} of {x:3}{x} can read the whole text (as a list, which
 * expansion writes without the prefix), and then no value agrees. Held to
 * its prefix, the occurrences agree on the string of the fullest one. The
 * answer is the one the choice rules pick among those on which every
 * occurrence agrees; each must expand back. */
$cases = [
    ['{x:3}{x}', 'abcabcdef'],            // "abc" and "abcdef"
    ['{x:3}{x}', 'abcabc'],
    ['{x:2}{x}', 'abab'],                 // the string before the list (rule 3)
    ['{x:1}{x}', 'aa'],
    ['{x:2}{x:3}', 'ababc'],              // the longest prefix is the fullest
    ['{x:4}{x}', 'caf%C3%A9caf%C3%A9s'],  // a prefix counts characters, not bytes
    ['{x:3}-{x}', 'abc-abcdef'],
    ['{;x:2,x}', ';x=ab;x=abc'],
    ['{#x:2,x}', '#ab,abc'],
    ['{/var:1,var}', '/v/value'],
    ['{x:1}/{x}', 'ab/ab'],               // the list agrees, and reads the longer text (rule 1)
    ['{x:3}{x}', 'abc'],                  // no value agrees
    ['{x:3}{x}', 'abcab'],
    ['{x:3}{x}', 'abdabcdef'],
];
foreach ($cases as [$template, $uri]) {
    $t = new Quorlin\Template($template);
    $r = $t->match($uri);
    printf("%-14s %-20s %s%s\n", $template, $uri, json_encode($r),
           $r !== null && $t->expand($r) !== $uri ? '  DOES NOT EXPAND BACK' : '');
}
?>
--EXPECT--
{x:3}{x}       abcabcdef            {"x":"abcdef"}
{x:3}{x}       abcabc               {"x":"abc"}
{x:2}{x}       abab                 {"x":"ab"}
{x:1}{x}       aa                   {"x":"a"}
{x:2}{x:3}     ababc                {"x":"abc"}
{x:4}{x}       caf%C3%A9caf%C3%A9s  {"x":"caf\u00e9s"}
{x:3}-{x}      abc-abcdef           {"x":"abcdef"}
{;x:2,x}       ;x=ab;x=abc          {"x":"abc"}
{#x:2,x}       #ab,abc              {"x":"abc"}
{/var:1,var}   /v/value             {"var":"value"}
{x:1}/{x}      ab/ab                {"x":["ab"]}
{x:3}{x}       abc                  null
{x:3}{x}       abcab                null
{x:3}{x}       abdabcdef            null
