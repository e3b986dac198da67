--TEST--
A failing string conversion ends the call: the exception propagates, nothing is returned, the result stays an empty array
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
class Boom { function __toString(): string { throw new RuntimeException('boom'); } }
class Loud {
    static $calls = 0;
    function __toString(): string { self::$calls++; return 'loud'; }
}
function run($label, $template, $vars) {
    Loud::$calls = 0;
    $r = 'before';
    $ret = 'not assigned';
    try {
        $ret = quorlin($template, $vars, $r);
        echo "$label: returned\n";
    } catch (Throwable $e) {
        echo "$label: ", get_class($e), ': ', $e->getMessage(), "\n";
    }
    echo '  return ', json_encode($ret), ', result ', json_encode($r), ', later conversions ', Loud::$calls, "\n";
}

run('throwing scalar', '{a}{b}{c}', ['a' => 'x', 'b' => new Boom, 'c' => new Loud]);
run('throwing after a malformed expression', '{a b}{b}{c}', ['b' => new Boom, 'c' => new Loud]);
run('no __toString', '{v}', ['v' => new stdClass, 'w' => new Loud]);
run('no __toString in a list', '{l},{c}', ['l' => ['x', new stdClass, new Loud], 'c' => new Loud]);
run('throwing map value', '{?m*}', ['m' => ['k' => new Boom, 'j' => new Loud]]);
run('throwing under a prefix', '{v:2}', ['v' => new Boom]);

set_error_handler(function ($no, $str, $file, $line) {
    throw new ErrorException($str, 0, $no, $file, $line);
});
run('array in a list', '{l}', ['l' => [['nested'], new Loud]]);
run('array as map value', '{m}{c}', ['m' => ['k' => ['x'], 'j' => new Loud], 'c' => new Loud]);
restore_error_handler();

try {
    $plain = quorlin('{v}', ['v' => new Boom]);
} catch (RuntimeException $e) {
    echo 'without result: ', $e->getMessage(), ', ', isset($plain) ? 'assigned' : 'not assigned', "\n";
}
var_dump(quorlin('{a}{c}', ['a' => 'ok', 'c' => new Loud], $r), $r['result'], Loud::$calls);
?>
--EXPECT--
throwing scalar: RuntimeException: boom
  return "not assigned", result [], later conversions 0
throwing after a malformed expression: RuntimeException: boom
  return "not assigned", result [], later conversions 0
no __toString: Error: Object of class stdClass could not be converted to string
  return "not assigned", result [], later conversions 0
no __toString in a list: Error: Object of class stdClass could not be converted to string
  return "not assigned", result [], later conversions 0
throwing map value: RuntimeException: boom
  return "not assigned", result [], later conversions 0
throwing under a prefix: RuntimeException: boom
  return "not assigned", result [], later conversions 0
array in a list: ErrorException: Array to string conversion
  return "not assigned", result [], later conversions 0
array as map value: ErrorException: Array to string conversion
  return "not assigned", result [], later conversions 0
without result: boom, not assigned
string(6) "okloud"
string(6) "okloud"
int(1)
