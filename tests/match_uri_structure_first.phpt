--TEST--
Template::match(): rule 0, the URI's first raw "#" and the first raw "?" before it read by fixed text where some answer allows it
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* f is the URI's first raw "#", q its first raw "?" before f. Answers
 * where a {#...} expression or a literal "#" begins at f come first, then
 * among them those where a {?...} expression or a literal "?" begins at q;
 * a half no answer meets lapses, and rules 1 to 3 choose among the rest. */
$cases = [
    ['{+path}{?query*}', 'a/b?x=1'],        // q read by {?query*}
    ['{+path}{?query*}', 'a/b/c?abc=123'],
    ['{+a}{#f}', 'x#y'],                     // f read by {#f}
    ['{+path}{?q}{#f}', 'a#b?c'],            // a "?" after f is no q
    ['{+a}{#f}', 'x?y#z'],                   // no "?" in the template: that half lapses
    ['{+path}', 'a?b'],
    ['{+path}{?query*}', 'a?b?x=1'],         // no query can begin at q: the rule lapses
    ['{+a}{#b}', 'x#y#z'],                   // only the first "#" counts
    ['{+a}#{b}', 'x#y'],                     // a literal "#"
    ['{+a}?{b}', 'x?y'],                     // a literal "?"
    ['{+a}{?b}{#c}', '?b=1#x'],
    ['{+a}{?b}{#c}', 'p?b=1&c#x?y'],         // q: {?b} cannot take "b=1&c": lapses; f holds
    ['{+a}{?b}{#c}', 'p?b=1#x'],             // both halves hold
    ['{+a}{+b}', 'x?y#z'],                   // no fixed "?" or "#": rules 1 to 3 alone
    ['{#a}{#b}', '#x#y'],                    // f is the first "#"
    ['/x{?q}{#f}', '/x?q=a#b?c'],
];
foreach ($cases as [$template, $uri]) {
    $t = new Quorlin\Template($template);
    $r = $t->match($uri);
    printf("%-18s %-14s %s%s\n", $template, $uri, json_encode($r, JSON_UNESCAPED_SLASHES),
           $r !== null && $t->expand($r) !== $uri ? '  DOES NOT EXPAND BACK' : '');
}
?>
--EXPECT--
{+path}{?query*}   a/b?x=1        {"path":"a/b","query":{"x":"1"}}
{+path}{?query*}   a/b/c?abc=123  {"path":"a/b/c","query":{"abc":"123"}}
{+a}{#f}           x#y            {"a":"x","f":"y"}
{+path}{?q}{#f}    a#b?c          {"path":"a","f":"b?c"}
{+a}{#f}           x?y#z          {"a":"x?y","f":"z"}
{+path}            a?b            {"path":"a?b"}
{+path}{?query*}   a?b?x=1        {"path":"a?b?x=1"}
{+a}{#b}           x#y#z          {"a":"x","b":"y#z"}
{+a}#{b}           x#y            {"a":"x","b":"y"}
{+a}?{b}           x?y            {"a":"x","b":"y"}
{+a}{?b}{#c}       ?b=1#x         {"b":"1","c":"x"}
{+a}{?b}{#c}       p?b=1&c#x?y    {"a":"p?b=1&c","c":"x?y"}
{+a}{?b}{#c}       p?b=1#x        {"a":"p","b":"1","c":"x"}
{+a}{+b}           x?y#z          {"a":"x?y#z"}
{#a}{#b}           #x#y           {"a":"x#y"}
/x{?q}{#f}         /x?q=a#b?c     {"q":"a","f":"b?c"}
