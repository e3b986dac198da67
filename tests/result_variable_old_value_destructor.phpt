--TEST--
The result variable's old value is released after the new one is stored, so its destructor may use that variable
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
class Reassign { function __destruct() { global $r; $r = str_repeat('x', 10); } }
class Reads { function __destruct() { global $r; echo '  destructor sees ', gettype($r), "\n"; } }
class Throws { function __destruct() { throw new RuntimeException('from destructor'); } }
class Holder { public ?array $p = null; }
class ReassignTyped { function __destruct() { global $h; $h->p = ['from destructor']; } }
class S { function __construct(public $f) {} function __toString(): string { return ($this->f)(); } }

$cases = [
    'reset: destructor assigns the variable' => function () {
        global $r;
        $r = new Reassign;
        return quorlin('{a}', ['a' => 'b'], $r) . ' ' . implode(',', array_keys($r));
    },
    'reset: destructor reads the variable' => function () {
        global $r;
        $r = new Reads;
        return quorlin('{a}', ['a' => 'b'], $r) . ' ' . $r['result'];
    },
    'reset: destructor assigns a typed property' => function () {
        global $h;
        $h = new Holder;
        $h->p = [new ReassignTyped];
        return quorlin('{a}', ['a' => 'c'], $h->p) . ' ' . $h->p['result'];
    },
    'reset: destructor throws' => function () {
        global $r;
        $r = new Throws;
        try {
            return quorlin('{a}', ['a' => 'b'], $r);
        } catch (RuntimeException $e) {
            return 'threw ' . $e->getMessage() . ', result ' . json_encode($r);
        }
    },
    // Released after the report is stored: what the destructor assigns stays, as with `$r = ...`.
    'store: conversion left an object that assigns the variable' => function () {
        global $r;
        $r = null;
        $v = ['a' => new S(function () { global $r; $r = new Reassign; return 'q'; })];
        return quorlin('{a}', $v, $r) . ' ' . $r;
    },
];
foreach ($cases as $name => $case) {
    $out = $case();
    echo "$name: $out\n";
}
?>
--EXPECT--
reset: destructor assigns the variable: b result,state,expressions
  destructor sees array
reset: destructor reads the variable: b b
reset: destructor assigns a typed property: c c
reset: destructor throws: threw from destructor, result []
store: conversion left an object that assigns the variable: q xxxxxxxxxx
