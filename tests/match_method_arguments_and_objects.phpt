--TEST--
Template::match(): signature, argument errors, clones and unserialized copies, long URIs
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$t = new Quorlin\Template('/users/{id}{?page}');
$m = new ReflectionMethod(Quorlin\Template::class, 'match');
echo $m->getNumberOfParameters(), ' ', $m->getNumberOfRequiredParameters(), ' ', $m->getReturnType(), "\n";
foreach ($m->getParameters() as $p) {
    echo $p->getName(), ': ', $p->getType(), $p->isOptional() ? ' = ' . var_export($p->getDefaultValue(), true) : '', "\n";
}
var_dump($t->match(uri: '/users/1', normalize: true));
try {
    $t->match([]);
} catch (TypeError $e) {
    // A userland method (the polyfill) adds where it was called.
    echo get_class($e), ': ', preg_replace('/, called in .*/s', '', $e->getMessage()), "\n";
}
try {
    $t->match();
} catch (ArgumentCountError $e) {
    echo get_class($e), "\n";
}
/* The matcher is built on first use and kept; clones and copies built
 * from serialized data match alike. */
$c = clone $t;
$u = unserialize(serialize($t));
foreach ([$t, $c, $u, $t] as $o) {
    echo json_encode($o->match('/users/7?page=2')), ' ', json_encode($o->match('/users/7?page')), "\n";
}
/* An object left empty by a failed unserialize holds no template. */
try {
    unserialize('O:16:"Quorlin\Template":1:{s:1:"x";i:1;}');
} catch (UnexpectedValueException $e) {
    echo get_class($e), "\n";
}
/* Long URIs and many expressions. */
$long = new Quorlin\Template(str_repeat('{a}/', 50) . '{+rest}');
$r = $long->match(str_repeat('x/', 50) . str_repeat('y/', 100000));
echo count($r), ' ', strlen($r['rest']), "\n";
?>
--EXPECT--
2 1 ?array
uri: string
normalize: bool = false
array(1) {
  ["id"]=>
  string(1) "1"
}
TypeError: Quorlin\Template::match(): Argument #1 ($uri) must be of type string, array given
ArgumentCountError
{"id":"7","page":"2"} null
{"id":"7","page":"2"} null
{"id":"7","page":"2"} null
{"id":"7","page":"2"} null
UnexpectedValueException
2 200000
