--TEST--
Named arguments: any order, with a result, unknown and missing names
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
var_dump(quorlin(template: '{v}', variables: ['v' => 'x']));
var_dump(quorlin(variables: ['v' => 'a b'], template: '{v}'));
var_dump(quorlin('{?v}', result: $r, variables: ['v' => 'y']));
var_dump($r['result'], $r['state']);
var_dump(quorlin(...['variables' => ['v' => 2], 'template' => '{/v}']));
var_dump(call_user_func_array('quorlin', ['template' => '{#v}', 'variables' => ['v' => 3]]));

try {
    quorlin(template: '{v}', variables: [], extra: 1);
} catch (Error $e) {
    echo get_class($e), ': ', $e->getMessage(), "\n";
}
$kept = 'kept';
try {
    quorlin(template: '{v}', result: $kept);
} catch (ArgumentCountError $e) {
    echo get_class($e), ': ', $e->getMessage(), "\n";
}
var_dump($kept);
?>
--EXPECT--
string(1) "x"
string(5) "a%20b"
string(4) "?v=y"
string(4) "?v=y"
int(0)
string(2) "/2"
string(2) "#3"
Error: Unknown named parameter $extra
ArgumentCountError: quorlin(): Argument #2 ($variables) not passed
string(4) "kept"
