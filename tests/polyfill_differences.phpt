--TEST--
The polyfill's known differences from the extension: where warnings are reported, deprecations, userland argument errors, reflection and strict types
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
Runs only on the pure-PHP polyfill (scripts/test-polyfill.sh); each line is
a difference a library author may meet.
--SKIPIF--
<?php if (extension_loaded('quorlin') || !function_exists('quorlin')) die('skip polyfill only'); ?>
--FILE--
<?php
use Quorlin\Template;

function attempt(string $what, callable $f): void
{
    try {
        $r = var_export($f(), true);
        echo "$what: $r\n";
    } catch (Throwable $e) {
        echo "$what: ", get_class($e), ': ', str_replace(__FILE__, 'FILE', $e->getMessage()), "\n";
    }
}

// A warning of string conversion is raised in the polyfill's own code.
set_error_handler(function (int $no, string $msg, string $file) {
    echo "$no $msg in ", basename($file), "\n";
    return true;
});
quorlin('{l}', ['l' => [[1]]]);
// null as the template: a user deprecation, not E_DEPRECATED.
quorlin(null, []);
restore_error_handler();

// Userland methods: their TypeErrors say where they were called, their
// ArgumentCountErrors read as userland ones, extra arguments are ignored.
attempt('match([])', fn () => (new Template('{x}'))->match([]));
attempt('expand()', fn () => (new Template('{x}'))->expand(['x' => 1], 'extra'));
attempt('match()', fn () => (new Template('{x}'))->match());

// Reflection shows user code.
$f = new ReflectionFunction('quorlin');
var_dump($f->isInternal(), (string)$f->getParameters()[0]->getType());
$c = new ReflectionClass(Template::class);
var_dump($c->isInternal(), $c->isReadOnly());
attempt('without constructor', fn () => $c->newInstanceWithoutConstructor()->expand());

// quorlin() coerces its template as in coercive mode, whatever the caller's strict_types.
attempt('quorlin(42)', fn () => quorlin(42, []));
?>
--EXPECTF--
2 Array to string conversion in Engine.php
16384 quorlin(): Passing null to parameter #1 ($template) of type string is deprecated in Args.php
match([]): TypeError: Quorlin\Template::match(): Argument #1 ($uri) must be of type string, array given, called in FILE on line %d
expand(): '%s'
match(): ArgumentCountError: Too few arguments to function Quorlin\Template::match(), 0 passed in FILE on line %d and at least 1 expected
bool(false)
string(0) ""
bool(false)
bool(true)
without constructor: Error: Quorlin\Template object holds no template
quorlin(42): '42'
