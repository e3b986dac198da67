--TEST--
Template as a value: clone, ==, var_dump, var_export, json_encode, serialize, immutability and refused shapes
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
use Quorlin\Template;

function attempt(string $what, callable $f): void
{
    try {
        $r = $f();
        echo "$what: ", is_object($r) ? get_class($r) . ' ' . $r : var_export($r, true), "\n";
    } catch (Throwable $e) {
        // A userland method (the polyfill) adds where it was called.
        echo "$what: ", get_class($e), ': ', preg_replace('/, called in .*/s', '', $e->getMessage()), "\n";
    }
}

$t = new Template('/users/{id}{?q}');
$c = clone $t;
unset($t);                                            // the clone stands alone
echo $c->expand(['id' => 7, 'q' => 'a b']), ' ', $c, ' ', $c instanceof Stringable ? 'Stringable' : '', "\n";

// == compares the text, also against a string; ordering follows it too
var_dump($c == new Template('/users/{id}{?q}'), $c == new Template('/users/{id}'), $c != clone $c,
    $c == '/users/{id}{?q}', new Template('a') < new Template('b'), $c === clone $c);

var_dump($c);
var_export($c);
echo "\n", json_encode([$c]), "\n";
eval('$back = ' . var_export($c, true) . ';');
var_dump($back == $c, $back->expand(['id' => 1]));

$s = serialize($c);
echo $s, "\n";
$u = unserialize($s);
var_dump($u == $c, $u->state(), $u->expand(['id' => 2]));
$m = unserialize(serialize([new Template('{a b}'), new Template('{x')]));
var_dump($m[0]->state(), $m[1]->state());

// Only ['template' => string] is accepted
$bad = [
    'no entries' => 'O:16:"Quorlin\Template":0:{}',
    'other key' => 'O:16:"Quorlin\Template":1:{s:1:"t";s:1:"x";}',
    'extra key' => 'O:16:"Quorlin\Template":2:{s:8:"template";s:1:"x";s:1:"y";i:1;}',
    'not a string' => 'O:16:"Quorlin\Template":1:{s:8:"template";i:5;}',
    'integer key' => 'O:16:"Quorlin\Template":1:{i:0;s:1:"x";}',
    'array' => 'O:16:"Quorlin\Template":1:{s:8:"template";a:0:{}}',
];
foreach ($bad as $what => $data) {
    attempt("unserialize $what", fn () => unserialize($data));
}
attempt('__set_state other shape', fn () => Template::__set_state(['template' => 1]));
attempt('__set_state', fn () => Template::__set_state(['template' => '{v}']));

// Immutable: no second construction or unserialization, no writes, no dynamic properties
attempt('__construct again', fn () => $c->__construct('{other}'));
attempt('__unserialize again', fn () => $c->__unserialize(['template' => '{other}']));
attempt('__unserialize again, bad data', fn () => $c->__unserialize([]));
attempt('write', function () use ($c) { $c->template = 'x'; });
attempt('unset', function () use ($c) { unset($c->template); });
attempt('dynamic property', function () use ($c) { $c->extra = 1; });
attempt('reference', function () use ($c) { $r = &$c->template; });
attempt('constructor argument', fn () => new Template([]));
echo $c, ' ', $c->expand(['id' => 3]), "\n";
?>
--EXPECTF--
/users/7?q=a%20b /users/{id}{?q} Stringable
bool(true)
bool(false)
bool(false)
bool(true)
bool(true)
bool(false)
object(Quorlin\Template)#%d (1) {
  ["template"]=>
  string(15) "/users/{id}{?q}"
}
\Quorlin\Template::__set_state(array(
   'template' => '/users/{id}{?q}',
))
[{"template":"\/users\/{id}{?q}"}]
bool(true)
string(8) "/users/1"
O:16:"Quorlin\Template":1:{s:8:"template";s:15:"/users/{id}{?q}";}
bool(true)
int(0)
string(8) "/users/2"
int(3)
int(2)
unserialize no entries: UnexpectedValueException: Invalid serialization data for Quorlin\Template object
unserialize other key: UnexpectedValueException: Invalid serialization data for Quorlin\Template object
unserialize extra key: UnexpectedValueException: Invalid serialization data for Quorlin\Template object
unserialize not a string: UnexpectedValueException: Invalid serialization data for Quorlin\Template object
unserialize integer key: UnexpectedValueException: Invalid serialization data for Quorlin\Template object
unserialize array: UnexpectedValueException: Invalid serialization data for Quorlin\Template object
__set_state other shape: UnexpectedValueException: Invalid serialization data for Quorlin\Template object
__set_state: Quorlin\Template {v}
__construct again: Error: Cannot modify readonly property Quorlin\Template::$template
__unserialize again: Error: Cannot modify readonly property Quorlin\Template::$template
__unserialize again, bad data: Error: Cannot modify readonly property Quorlin\Template::$template
write: Error: Cannot modify readonly property Quorlin\Template::$template
unset: Error: Cannot unset readonly property Quorlin\Template::$template
dynamic property: Error: Cannot create dynamic property Quorlin\Template::$extra
reference: Error: Cannot%smodify readonly property Quorlin\Template::$template
constructor argument: TypeError: Quorlin\Template::__construct(): Argument #1 ($template) must be of type string, array given
/users/{id}{?q} /users/3
