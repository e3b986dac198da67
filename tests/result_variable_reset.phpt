--TEST--
The result variable becomes exactly result/state/expressions whatever it held before
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$before = [
    'undefined' => null,
    'string' => 'old',
    'int' => 42,
    'object' => new stdClass,
    'array' => ['old' => 1, 'expressions' => 'x', 'result' => 'y', 7 => 'z'],
];
foreach ($before as $label => $value) {
    if ($label === 'undefined') {
        unset($r);
    } else {
        $r = $value;
    }
    $out = quorlin('{a}{b}', ['a' => 'x', 'b' => 'y'], $r);
    printf("%s: %s %s %s %d %d\n", $label, $out, json_encode(array_keys($r)), $r['result'], $r['state'], count($r['expressions']));
}

// a second call replaces the report of the first one
quorlin('{a}{b}{c}', [], $r);
quorlin('{a}', [], $r);
echo json_encode($r), "\n";

// an empty template
var_dump(quorlin('', [], $r));
echo json_encode($r), "\n";

// the variables array and the result variable are the same variable
$v = ['a' => 'from-vars'];
var_dump(quorlin('{a}', $v, $v));
echo json_encode($v), "\n";

// an array element as result
$holder = ['slot' => 'old'];
quorlin('{a}', ['a' => 1], $holder['slot']);
echo json_encode($holder), "\n";
?>
--EXPECT--
undefined: xy ["result","state","expressions"] xy 0 2
string: xy ["result","state","expressions"] xy 0 2
int: xy ["result","state","expressions"] xy 0 2
object: xy ["result","state","expressions"] xy 0 2
array: xy ["result","state","expressions"] xy 0 2
{"result":"","state":0,"expressions":[{"op":"","sep":",","ifemp":"","allow":false,"named":false,"error":false,"vars":[{"name":"a","length":0,"explode":false}]}]}
string(0) ""
{"result":"","state":0,"expressions":[]}
string(9) "from-vars"
{"result":"from-vars","state":0,"expressions":[{"op":"","sep":",","ifemp":"","allow":false,"named":false,"error":false,"vars":[{"name":"a","length":0,"explode":false}]}]}
{"slot":{"result":"1","state":0,"expressions":[{"op":"","sep":",","ifemp":"","allow":false,"named":false,"error":false,"vars":[{"name":"a","length":0,"explode":false}]}]}}
