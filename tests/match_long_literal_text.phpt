--TEST--
Template::match(): long literal text that the value before it can read, periodic or not, matched where the URI holds it whole
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php
if (!function_exists('quorlin')) die('skip quorlin not loaded');
?>
--FILE--
<?php
/* Read byte by byte, a literal of L bytes that the value before it can
 * read holds a thread at every offset: L times the work a byte, and the
 * budget ran out on exact expansions. */
$x = str_repeat('x', 1000);
$ab = str_repeat('ab', 40);
$cases = [
    ['{a}' . $x . '{b}', str_repeat('x', 2000)],
    ['{a}' . $x . '{b}', str_repeat('x', 2500) . 'y'],
    ['{a}' . $x . '{b}', str_repeat('x', 999)],
    ['{+a}' . $x . '{b*}', str_repeat('x', 3000)],
    ['{a}' . $ab . '{b}', str_repeat('ab', 100) . 'c'],
    ['{a}' . $ab . '{b}', str_repeat('ab', 100) . 'a'],
    ['{a}' . $ab . '/' . $ab . '{b}', str_repeat('ab', 60) . '/' . str_repeat('ab', 70)],
    ['{a}' . $ab . 'c' . '{b}', str_repeat('ab', 90) . 'c' . str_repeat('ab', 5)],
    ['{a}' . $ab . 'c' . '{b}', str_repeat('ab', 90) . 'd'],
    ['{.a}0123456789abcdef{/b}', '.0123456789abcdef0123456789abcdef/x'],
];
foreach ($cases as [$template, $uri]) {
    $t = new Quorlin\Template($template);
    $r = $t->match($uri);
    if ($r !== null && $t->expand($r) !== $uri) {
        echo "does not expand back\n";
    }
    echo $r === null ? 'null' : json_encode(array_map(fn ($v) => is_string($v) ? strlen($v) . ' bytes' : $v, $r)), "\n";
}
?>
--EXPECT--
{"a":"1000 bytes"}
{"a":"1500 bytes","b":"1 bytes"}
null
{"a":"2000 bytes"}
{"a":"120 bytes","b":"1 bytes"}
{"a":"120 bytes","b":"1 bytes"}
{"a":"40 bytes","b":"60 bytes"}
{"a":"100 bytes","b":"10 bytes"}
null
{"a":"16 bytes","b":"1 bytes"}
