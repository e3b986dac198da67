--TEST--
Template::match(): expansions whose map shares once used up the budget or the reruns, or whose limits ruled out a sound share, match
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* Each expansion of unique names must match, and its answer expand back.
 * The matcher's automaton cannot see a map share that repeats a key, that
 * ends on "key=", or whose keys and values under "+" and "#" admit no
 * reading: such a share is ruled out and the automaton runs again. These
 * cases ruled out one share start per run, and ran out of budget; one
 * ruled out a sound share (a key its own reading had made up). */
$cases = [
    ['{+f*,h*}{0*}', ['f' => ['' => '', '(' => ''], '0' => ['' => ':']]],
    ['{0,l*}{a.b,b}', ['0' => ['' => '', 'k' => '', 'a' => ''], 'l' => ['' => '_'], 'a.b' => ['', '']]],
    ['{+n,b*}{k*}', ['n' => ['' => '0', 'b' => ''], 'k' => [1 => '', ',' => "'"]]],
    ['{+k*,q}{j,a.b,e}{i,0*,g*}', ['a.b' => ['z' => '&', '' => ''], 'i' => ['', '', ';'], '0' => ['']]],
    ['{#q,0*}{/f}{+n,h}', ['q' => [''], 'f' => ['' => ':', 'x' => '1'], 'h' => '$']],
    ['{+4,3}{a.b,d}', ['a.b' => ['' => '['], 'd' => ['', "'", '']]],
    ['{#j,e}{a,b,c}', ['e' => '', 'a' => ['', ''], 'b' => ',', 'c' => [',' => '']]],
    ['{5,e*}{+m,f,4}{+b,g,h}', ['e' => ['b' => '', '' => '^'], 'm' => ['' => '(']]],
    ['{#a,c*}{#e,0}{q,j}', ['a' => 366, 'e' => ['' => ''], 'q' => ['x' => '&', '' => ''], 'j' => ['' => '']]],
    ['{+n,d}{l,p}', ['l' => ['' => '?'], 'p' => ['', '@', '']]],
    ['{#0,k*}{a}{+j}', ['0' => '', 'k' => '', 'a' => ['', ''], 'j' => ['$' => '', '' => '[']]],
    ['x{+n,k*,q*}{j*,a.b,e}{i,0*,g*}', ['n' => '/€"', 'k' => ['ab' => ':', 'a' => '€^'],
        'q' => [1 => '12^a', 'x' => '&', '' => '-1'], 'a.b' => ['a' => '', '%zzxyz' => '&', '' => '/'], 'e' => 63,
        'i' => ["$'/", '', '-1;'], '0' => [''], 'g' => ['1']]],
    [';{.0*,m*,n*}{d*,p}{}{/a%20b,c,a.b}={a b},', ['0' => "|'-a", 'm' => '(-1*7', 'n' => ['k' => '*%2C', '' => '.'],
        'd' => ['k' => '/$^', '' => '7'], 'a%20b' => ['k' => '!', 1 => ''], 'c' => '7b', 'a.b' => 183]],
];
foreach ($cases as [$template, $vars]) {
    $t = new Quorlin\Template($template);
    $uri = $t->expand($vars);
    $r = $t->match($uri);
    printf("%-42s %s\n", $template, $r === null ? 'null' : ($t->expand($r) === $uri ? 'matched' : 'DOES NOT EXPAND BACK'));
}
?>
--EXPECT--
{+f*,h*}{0*}                               matched
{0,l*}{a.b,b}                              matched
{+n,b*}{k*}                                matched
{+k*,q}{j,a.b,e}{i,0*,g*}                  matched
{#q,0*}{/f}{+n,h}                          matched
{+4,3}{a.b,d}                              matched
{#j,e}{a,b,c}                              matched
{5,e*}{+m,f,4}{+b,g,h}                     matched
{#a,c*}{#e,0}{q,j}                         matched
{+n,d}{l,p}                                matched
{#0,k*}{a}{+j}                             matched
x{+n,k*,q*}{j*,a.b,e}{i,0*,g*}             matched
;{.0*,m*,n*}{d*,p}{}{/a%20b,c,a.b}={a b},  matched
