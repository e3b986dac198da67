--TEST--
Expansion leaves the caller's variables unchanged: values, types, references, nested arrays and array positions
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
class Str { function __toString(): string { return 's t'; } }
$n = 5; $f = 2.5; $b = false; $nul = null; $s = '50%';
$inner = [1, 2.5, true, false, null];
$refInMap = 3;
$ptr = ['p', 'q', 'r'];
next($ptr);
$vars = [
    'n' => &$n, 'f' => &$f, 'b' => &$b, 'nul' => &$nul, 's' => &$s,
    'i' => 10, 'fl' => 0.5, 't' => true, 'o' => new Str,
    'inner' => &$inner,
    'mixed' => ['k' => 1, 3 => 2.5, 'r' => &$refInMap, 'e' => false],
    'nested' => ['x' => 7, 'list' => [8, 9.5]],
    'deep' => [[1, 2], ['a' => 3]],
    'ptr' => &$ptr,
];
$before = var_export($vars, true);
$templates = [
    '{n,f,b,nul,s}', '{+n:1,f:2,s:1}', '{?n,f,b,s}', '{i,fl,t,o}', '{;o:1}',
    '{inner}', '{?inner*}', '{inner:1}',
    '{mixed}', '{;mixed*}', '{nested*}', '{deep}', '{/deep*}', '{ptr}',
];
foreach ($templates as $t) {
    $out = @quorlin($t, $vars, $r);
    printf("%-15s [%s] %s\n", $t, $out, var_export($vars, true) === $before ? 'unchanged' : 'CHANGED');
}
var_dump($n, $f, $b, $nul, $s, $inner, $refInMap, current($ptr));
// the references are still references
$n = 6;
$refInMap = 4;
var_dump($vars['n'], $vars['mixed']['r']);
?>
--EXPECT--
{n,f,b,nul,s}   [5,2.5,,50%25] unchanged
{+n:1,f:2,s:1}  [5,2.,5] unchanged
{?n,f,b,s}      [?n=5&f=2.5&b=&s=50%25] unchanged
{i,fl,t,o}      [10,0.5,1,s%20t] unchanged
{;o:1}          [;o=s] unchanged
{inner}         [1,2.5,1,,] unchanged
{?inner*}       [?inner=1&inner=2.5&inner=1&inner=&inner=] unchanged
{inner:1}       [1,2.5,1,,] unchanged
{mixed}         [k,1,3,2.5,r,3,e] unchanged
{;mixed*}       [;k=1;3=2.5;r=3;e] unchanged
{nested*}       [x=7,list=Array] unchanged
{deep}          [Array,Array] unchanged
{/deep*}        [/Array/Array] unchanged
{ptr}           [p,q,r] unchanged
int(5)
float(2.5)
bool(false)
NULL
string(3) "50%"
array(5) {
  [0]=>
  int(1)
  [1]=>
  float(2.5)
  [2]=>
  bool(true)
  [3]=>
  bool(false)
  [4]=>
  NULL
}
int(3)
string(1) "q"
int(6)
int(4)
