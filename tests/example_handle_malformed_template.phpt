--TEST--
The malformed template example tells the state codes apart
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
include __DIR__ . '/shipped_file.inc';
include quorlin_shipped_file('examples/handle_malformed_template.php');
?>
--EXPECT--
/orders/{id}{?q}
  => /orders/7?q=tea
  state: well formed
/orders/{order id}{?q}
  => /orders/{order id}?q=tea
  state: malformed expression
  left unexpanded, naming "order id"
  rejected: not a usable URL
/orders/{id{?q}
  => /orders/{id?q=tea
  state: brace fault (unmatched "{" or "}")
  rejected: not a usable URL
