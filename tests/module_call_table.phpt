--TEST--
Calls of quorlin: return value and result variable for the basic call shapes
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
var_dump(quorlin('{var}', ['var' => 'value']));

var_dump(quorlin('{a b}{x}', ['x' => 1], $r));
var_dump($r['result'], $r['state'], count($r['expressions']));
var_dump($r['expressions'][0]['error'], $r['expressions'][0]['vars']);
var_dump($r['expressions'][1]['error'], array_column($r['expressions'][1]['vars'], 'name'));

var_dump(quorlin('', [], $r));
var_dump($r);

$r = 'untouched';
try {
    var_dump(quorlin('x', 'a string', $r));
} catch (TypeError $e) {
    echo get_class($e), ': ', $e->getMessage(), "\n";
}
var_dump($r);

var_dump(quorlin('{0}', ['z']));

echo quorlin('/search{?q,lang}', ['q' => 'a b', 'lang' => 'en']), "\n";
?>
--EXPECT--
string(5) "value"
string(6) "{a b}1"
string(6) "{a b}1"
int(3)
int(2)
bool(true)
array(1) {
  [0]=>
  array(3) {
    ["name"]=>
    string(3) "a b"
    ["length"]=>
    int(0)
    ["explode"]=>
    bool(false)
  }
}
bool(false)
array(1) {
  [0]=>
  string(1) "x"
}
string(0) ""
array(3) {
  ["result"]=>
  string(0) ""
  ["state"]=>
  int(0)
  ["expressions"]=>
  array(0) {
  }
}
TypeError: quorlin(): Argument #2 ($variables) must be of type array, string given
string(9) "untouched"
string(1) "z"
/search?q=a%20b&lang=en
