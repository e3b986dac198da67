--TEST--
Module: the four state constants, version, function list and information lines
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip extension only: phpinfo, --ri and the module entry'); ?>
--FILE--
<?php
foreach (['QUORLIN_ERROR_NONE', 'QUORLIN_ERROR', 'QUORLIN_ERROR_SYNTAX', 'QUORLIN_ERROR_EXPRESSION'] as $name) {
    var_dump(constant($name));
}
$consts = get_defined_constants(true)['quorlin'];
ksort($consts);
var_dump($consts);
var_dump(defined('quorlin_error_none'), defined('Quorlin_Error'));

var_dump(phpversion('quorlin'));
$ext = new ReflectionExtension('quorlin');
var_dump($ext->getName(), $ext->getVersion(), array_keys($ext->getFunctions()), get_extension_funcs('quorlin'));

ob_start();
$ext->info();
var_dump(ob_get_clean());

ob_start();
phpinfo(INFO_MODULES);
$info = ob_get_clean();
var_dump(preg_match_all('/^quorlin support => enabled$/m', $info));
var_dump(preg_match_all('/^version => ' . preg_quote(phpversion('quorlin')) . '$/m', $info));
?>
--EXPECTF--
int(0)
int(1)
int(2)
int(3)
array(4) {
  ["QUORLIN_ERROR"]=>
  int(1)
  ["QUORLIN_ERROR_EXPRESSION"]=>
  int(3)
  ["QUORLIN_ERROR_NONE"]=>
  int(0)
  ["QUORLIN_ERROR_SYNTAX"]=>
  int(2)
}
bool(false)
bool(false)
string(3) "1.0"
string(7) "quorlin"
string(3) "1.0"
array(1) {
  [0]=>
  string(7) "quorlin"
}
array(1) {
  [0]=>
  string(7) "quorlin"
}
string(%d) "
quorlin

quorlin support => enabled
version => 1.0
vector code => %s
encoder path => %s
"
int(1)
int(1)
