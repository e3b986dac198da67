--TEST--
The inspection example lists a template's variables from the report
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
include __DIR__ . '/shipped_file.inc';
include quorlin_shipped_file('examples/inspect_template_variables.php');
?>
--EXPECT--
user_id  simple
slug     operator /, first 20 characters
tags     operator ?, exploded
page     operator ?
section  operator #
