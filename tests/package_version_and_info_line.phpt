--TEST--
The module reports version 1.0, the packaged release, and its line in phpinfo()
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
var_dump(phpversion('quorlin'));
ob_start();
phpinfo(INFO_MODULES);
var_dump(str_contains(ob_get_clean(), "quorlin support => enabled"));
?>
--EXPECT--
string(3) "1.0"
bool(true)
