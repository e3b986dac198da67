--TEST--
User code run by a string conversion may change, free or re-enter what is being expanded; the call stays sound
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
class S { function __construct(public $f) {} function __toString(): string { return ($this->f)(); } }
class D { function __destruct() { global $v; $v = null; } }
$cases = [];

// The caller's variable is unset and replaced while its list is walked.
$cases['unset while walking'] = function () {
    global $v;
    $v = ['l' => ['a', null, 'b']];
    $v['l'][1] = new S(function () { global $v; unset($v['l']); $v = []; return 'x'; });
    return quorlin('{l}{l*}{?l*}', $v);
};
// A list held by reference becomes a string mid-walk: the next expression sees the string.
$cases['referenced list replaced'] = function () {
    $arr = ['p', 'q', 'r'];
    $w = ['l' => &$arr];
    $arr[1] = new S(function () use (&$arr) { $arr = str_repeat('z', 40); return 'y'; });
    return quorlin('{l}{l}', $w);
};
// A map held by reference loses every key and gains a new one mid-walk.
$cases['referenced map emptied'] = function () {
    $m = ['a' => '1', 'b' => 'x', 'c' => '3'];
    $w = ['m' => &$m];
    $m['b'] = new S(function () use (&$m) { foreach ($m as $k => $_) unset($m[$k]); $m['new'] = 'n'; return 'B'; });
    return quorlin('{m*}{;m}', $w);
};
// Resetting the result variable runs a destructor that drops the variables.
$cases['result destructor'] = function () {
    global $v;
    $v = ['a' => 'A'];
    $r = new D;
    return quorlin('{a}', $v, $r) . ' ' . $r['result'];
};
// A conversion calls quorlin() itself.
$cases['re-entered'] = function () {
    $v = ['a' => new S(fn () => quorlin('{b}{c:2}', ['b' => 'in', 'c' => 'ner']))];
    return quorlin('{a}{+a}', $v, $res) . ' ' . $res['state'];
};
// A warning becomes an exception half-way: the result stays as reset.
$cases['warning throws'] = function () {
    set_error_handler(function ($no, $str) { throw new ErrorException($str); });
    try {
        return quorlin('{x}{l}', ['x' => 'ok', 'l' => [[1], 2]], $res);
    } catch (ErrorException $e) {
        return 'threw ' . $e->getMessage() . ', result ' . json_encode($res);
    } finally {
        restore_error_handler();
    }
};
// A conversion throws after part of the output and report were built.
$cases['conversion throws'] = function () {
    try {
        return quorlin('{a}{b}{c}', ['a' => 'x', 'b' => new S(fn () => throw new RuntimeException('boom')), 'c' => 'z'], $res);
    } catch (RuntimeException $e) {
        return 'threw ' . $e->getMessage() . ', result ' . json_encode($res);
    }
};
// A conversion overwrites the result variable; the report replaces it whole.
$cases['result overwritten'] = function () {
    global $rr;
    $v = ['a' => new S(function () { global $rr; $rr = 'changed'; return 'q'; })];
    quorlin('{a}', $v, $rr);
    return $rr['result'] . ' ' . count($rr);
};
// Conversions that build cycles and run the collector.
$cases['collector runs'] = function () {
    $v = ['l' => []];
    for ($i = 0; $i < 50; $i++) {
        $v['l'][] = new S(function () { $a = []; $a[] = &$a; gc_collect_cycles(); return 'g'; });
    }
    return strlen(quorlin('{l}', $v));
};

foreach ($cases as $name => $case) {
    echo "$name: ", $case(), "\n";
}
gc_collect_cycles();
?>
--EXPECT--
unset while walking: a,x,ba,x,b?l=a&l=x&l=b
referenced list replaced: p,y,rzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
referenced map emptied: a=1,b=B,c=3;m=new,n
result destructor: A A
re-entered: inneinne 0
warning throws: threw Array to string conversion, result []
conversion throws: threw boom, result []
result overwritten: q 3
collector runs: 99
