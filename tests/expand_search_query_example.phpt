--TEST--
The query expansion shown in the README
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
echo quorlin('/search{?q,lang}', ['q' => 'a b', 'lang' => 'en']), "\n";
?>
--EXPECT--
/search?q=a%20b&lang=en
