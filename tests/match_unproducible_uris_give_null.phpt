--TEST--
Template::match(): null for every URI no variables expand to
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* URIs no variables expand to: what expansion never writes where a
 * variable stands, literal text other than expansion writes it, and a
 * repeated name whose occurrences the chosen parse reads differently. */
$cases = [
    ['{x}', '%41'],            // an unreserved character is never encoded
    ['{x}', '%2a'],            // hex digits are upper-case
    ['{x}', 'caf%c3%a9'],
    ['{x}', '%FF'],            // a lone byte is written %EF%BF%BD
    ['{x}', '%C3'],            // a cut UTF-8 sequence
    ['{x}', '%C0%80'],         // an overlong one
    ['{x}', 'a b'],            // a raw space
    ['{x}', 'a/b'],            // a reserved character raw under U
    ['{x}', '50%'],            // a stray percent sign
    ['{+x}', 'a/%2F'],         // value text and a map key's triplet in one piece
    ['{?q}', '?q'],            // ? writes q= for an empty value
    ['{;q}', ';q='],           // ; writes the bare name
    ['{?m*}', '?x=1&x=2'],     // a map cannot repeat a key, a list would be m=
    ['/users/{id}', '/user/1'],
    ['/users/{id}', '/users/1/'],
    ['/users/{id}', 'users/1'],
    ['{?q}', '?r=1'],
    ["a\xFF{x}", "a\xFF1"],    // literal text is matched as expansion writes it
    ['{a b}{x}', '{a%20b}1'],  // malformed pieces are copied raw
    ['%7e{x}', '~1'],          // triplets in literal text stay as written
    ['{x}/{x}', 'a/b'],        // a repeated name must agree
    ['{x}{x}', 'aa'],          // the first {x} takes "aa": the rules pick a parse that disagrees
];
foreach ($cases as [$t, $u]) {
    printf("%-12s %-10s %s\n", strtr($t, ["\xFF" => "\\xFF"]), strtr($u, ["\xFF" => "\\xFF"]), json_encode((new Quorlin\Template($t))->match($u)));
}
echo "matched:\n";
foreach ([["a\xFF{x}", 'a%EF%BF%BD1'], ['{a b}{x}', '{a b}1'], ['%7e{x}', '%7e1'], ['{x}/{x}', 'a/a'], ['{+x}', '%2F']] as [$t, $u]) {
    printf("%-12s %-12s %s\n", strtr($t, ["\xFF" => "\\xFF"]), $u, json_encode((new Quorlin\Template($t))->match($u)));
}
?>
--EXPECT--
{x}          %41        null
{x}          %2a        null
{x}          caf%c3%a9  null
{x}          %FF        null
{x}          %C3        null
{x}          %C0%80     null
{x}          a b        null
{x}          a/b        null
{x}          50%        null
{+x}         a/%2F      null
{?q}         ?q         null
{;q}         ;q=        null
{?m*}        ?x=1&x=2   null
/users/{id}  /user/1    null
/users/{id}  /users/1/  null
/users/{id}  users/1    null
{?q}         ?r=1       null
a\xFF{x}     a\xFF1     null
{a b}{x}     {a%20b}1   null
%7e{x}       ~1         null
{x}/{x}      a/b        null
{x}{x}       aa         null
matched:
a\xFF{x}     a%EF%BF%BD1  {"x":"1"}
{a b}{x}     {a b}1       {"x":"1"}
%7e{x}       %7e1         {"x":"1"}
{x}/{x}      a/a          {"x":"a"}
{+x}         %2F          {"x":{"\/":""}}
