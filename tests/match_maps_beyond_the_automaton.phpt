--TEST--
Template::match(): maps with keys beside values, separators inside keys and values, repeated and integer keys
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* Maps whose text a finite automaton cannot fully read: keys encoded with
 * U beside values with U+R under + and #, keys and values that hold the
 * separator under ".", keys that repeat, maps of integer keys. Each URI is
 * an expansion, so each must match and expand back. */
$cases = [
    ['{+m}', '%3B,,'],                            // ; => ","
    ['{#c}', '#k,12,,,%2C'],                      // k, 12 => ",", ","
    ['{#i*}', '#k=.,,=%C3%A9,%EF%BF%BD%27=(%E2%82%AC'],
    ['{+0*}{.l,k}', ',,_._%21.%2B'],
    ['{+n,j}{/b}', '/%5B'],
    ['{.q*}', '.1=%EF%BF%BD%2C.'],                // 1 => "\xFF,", "" => ""
    ['{.a*,i}', '.1=%20%27.x.12=%E2%82%AC'],      // 1, x, 12
    ['{.b,n*,e}', '..k=%252C.~.=.%2A%252C.=Z%23.-_%2B%25'],
    ['/{d,a.b*,e}', '/ab,1=%F0%9F%98%80,159'],    // a.b cannot be {1: ...} alone
    ['{&d*,e*}', '&=&%5B-=&e=&e=%27-&e='],
    ['{;p,a%20b*}{b,q}', ';p=a%22;a%2520b=xyz1;a%2520b=%2B%22;a%2520b%2B%E2%82%AC'],
    ['{?x*}{&y*}', '?a=1&a=2'],
];
foreach ($cases as [$t, $u]) {
    $tpl = new Quorlin\Template($t);
    $r = $tpl->match($u);
    $back = $r === null ? 'NULL' : ($tpl->expand($r) === $u ? 'expands back' : 'DOES NOT EXPAND BACK');
    printf("%-18s %s\n    %s\n", $t, $back, json_encode($r, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE));
}
?>
--EXPECT--
{+m}               expands back
    {"m":{";":","}}
{#c}               expands back
    {"c":{"k":"","12":",",",":""}}
{#i*}              expands back
    {"i":{"k":".,","":"é","�'":"(€"}}
{+0*}{.l,k}        expands back
    {"0":",,_","l":"_!","k":"+"}
{+n,j}{/b}         expands back
    {"b":"["}
{.q*}              expands back
    {"q":{"1":"�,","":""}}
{.a*,i}            expands back
    {"a":{"1":" '","x":"","12":"€"}}
{.b,n*,e}          expands back
    {"b":"","n":{"k":"%2C","~.":".*%2C","":"Z#"},"e":"-_+%"}
/{d,a.b*,e}        expands back
    {"a.b":{"ab":"","1":"😀"},"e":"159"}
{&d*,e*}           expands back
    {"d":{"":"","[-":"","e":""},"e":["'-",""]}
{;p,a%20b*}{b,q}   expands back
    {"p":"a\"","a%20b":["xyz1","+\"",""],"b":"+€"}
{?x*}{&y*}         expands back
    {"x":{"a":"1"},"y":{"a":"2"}}
