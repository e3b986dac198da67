--TEST--
The API URL example builds encoded paths, queries, lists and maps
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
include __DIR__ . '/shipped_file.inc';
include quorlin_shipped_file('examples/build_api_urls.php');
?>
--EXPECT--
https://api.example.com/repos/acme/widgets/contents/docs%2Fread%20me.md
https://api.example.com/search/issues?q=is%3Aopen%20label%3Abug&sort=created&page=2
https://api.example.com/items?id=17&id=42&state=open&owner=me
https://api.example.com/tenant/7/v2/users/jo%40example.com?fields=name,email
