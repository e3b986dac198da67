--TEST--
Result array and report records: exact keys, order and value types
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$out = quorlin('{a b}{+y:2,z*}', ['y' => 'hello', 'z' => ['p', 'q']], $r);
var_dump($out);
var_dump($r);
quorlin('{?q}', [], $r);
echo json_encode($r), "\n";
?>
--EXPECT--
string(11) "{a b}he,p,q"
array(3) {
  ["result"]=>
  string(11) "{a b}he,p,q"
  ["state"]=>
  int(3)
  ["expressions"]=>
  array(2) {
    [0]=>
    array(7) {
      ["op"]=>
      string(0) ""
      ["sep"]=>
      string(1) ","
      ["ifemp"]=>
      string(0) ""
      ["allow"]=>
      bool(false)
      ["named"]=>
      bool(false)
      ["error"]=>
      bool(true)
      ["vars"]=>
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
    }
    [1]=>
    array(7) {
      ["op"]=>
      string(1) "+"
      ["sep"]=>
      string(1) ","
      ["ifemp"]=>
      string(0) ""
      ["allow"]=>
      bool(true)
      ["named"]=>
      bool(false)
      ["error"]=>
      bool(false)
      ["vars"]=>
      array(2) {
        [0]=>
        array(3) {
          ["name"]=>
          string(1) "y"
          ["length"]=>
          int(2)
          ["explode"]=>
          bool(false)
        }
        [1]=>
        array(3) {
          ["name"]=>
          string(1) "z"
          ["length"]=>
          int(0)
          ["explode"]=>
          bool(true)
        }
      }
    }
  }
}
{"result":"","state":0,"expressions":[{"op":"?","sep":"&","ifemp":"=","allow":false,"named":true,"error":false,"vars":[{"name":"q","length":0,"explode":false}]}]}
