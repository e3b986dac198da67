--TEST--
Argument errors are PHP's own TypeError and ArgumentCountError and leave the result variable alone
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
function attempt(callable $call) {
    try {
        var_dump($call());
    } catch (Throwable $e) {
        echo get_class($e), ': ', $e->getMessage(), "\n";
    }
}
$r = 'untouched';
attempt(fn() => quorlin());
attempt(fn() => quorlin('x'));
attempt(function () use (&$r) { return quorlin('x', [], $r, 4); });
attempt(function () use (&$r) { return quorlin('x', 'a string', $r); });
attempt(function () use (&$r) { return quorlin('x', null, $r); });
attempt(function () use (&$r) { return quorlin('x', 7, $r); });
attempt(function () use (&$r) { return quorlin('x', new ArrayObject(['v' => 1]), $r); });
attempt(function () use (&$r) { return quorlin(['x'], [], $r); });
attempt(function () use (&$r) { return quorlin(new stdClass, [], $r); });
var_dump($r);

class Tpl { function __toString(): string { return '{v} {v}'; } }
attempt(fn() => quorlin(42, []));
attempt(fn() => quorlin(1.5, []));
attempt(fn() => quorlin(true, []));
attempt(fn() => quorlin(new Tpl, ['v' => 'x']));
attempt(fn() => quorlin(null, []));
?>
--EXPECTF--
ArgumentCountError: quorlin() expects at least 2 arguments, 0 given
ArgumentCountError: quorlin() expects at least 2 arguments, 1 given
ArgumentCountError: quorlin() expects at most 3 arguments, 4 given
TypeError: quorlin(): Argument #2 ($variables) must be of type array, string given
TypeError: quorlin(): Argument #2 ($variables) must be of type array, null given
TypeError: quorlin(): Argument #2 ($variables) must be of type array, int given
TypeError: quorlin(): Argument #2 ($variables) must be of type array, ArrayObject given
TypeError: quorlin(): Argument #1 ($template) must be of type string, array given
TypeError: quorlin(): Argument #1 ($template) must be of type string, stdClass given
string(9) "untouched"
string(2) "42"
string(3) "1.5"
string(1) "1"
string(5) "x%20x"

Deprecated: quorlin(): Passing null to parameter #1 ($template) of type string is deprecated in %s on line %d
string(0) ""
