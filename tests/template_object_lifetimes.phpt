--TEST--
Template objects freed in any order: before and after their variables and clones, inside arrays, in cycles with closures, during their own expansion, at request end
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
use Quorlin\Template;

// The text and the variables may go first; the object keeps what it needs.
$text = str_repeat('{a}/', 3) . '{?b*}';
$t = new Template($text);
$text[0] = 'X';
unset($text);
$vars = ['a' => 'x', 'b' => ['k' => 'v']];
$out = $t->expand($vars);
unset($vars);
echo $out, ' ', $t, "\n";

// Clones and copies freed in every order.
$a = new Template('{v}');
$b = clone $a;
$c = clone $b;
unset($a);
echo $c->expand(['v' => 1]);
unset($c);
echo $b->expand(['v' => 2]), "\n";
unset($b);

// Inside arrays: freed with the array, forwards and backwards.
$list = [];
for ($i = 0; $i < 50; $i++) {
    $list[] = $i % 2 ? clone end($list) : new Template("{v$i}");
}
$copy = $list;
while ($list) {
    array_pop($list);
}
echo count($copy), ' ', $copy[49]->expand(["v48" => "last"]), "\n";
$copy = null;

// Cycles through closures, collected by the cycle collector.
for ($i = 0; $i < 3; $i++) {
    $t = new Template('{x}');
    $f = function () use (&$f, $t) { return $t->expand(['x' => 'cycle']); };
    $holder = new stdClass;
    $holder->self = $holder;
    $holder->t = $t;
    $holder->f = $f;
    echo $f(), ' ';
    unset($t, $f, $holder);
}
echo gc_collect_cycles() > 0 ? 'collected' : 'nothing collected', "\n";

// A conversion during expansion drops every other reference to the object.
final class Dropper
{
    function __toString(): string
    {
        $GLOBALS['victim'] = null;
        $GLOBALS['made'][] = new Template('{inner}');
        return 'dropped';
    }
}
$victim = new Template('{a}{b}{c}');
echo $victim->expand(['a' => 1, 'b' => new Dropper, 'c' => 3]), ' ', var_export($victim, true), "\n";
$victim = new Template('{a}{b}');
try {
    $victim->expand(['a' => new Dropper, 'b' => new class { function __toString(): string { throw new Exception('stop'); } }]);
} catch (Exception $e) {
    echo $e->getMessage(), ' ', count($made), "\n";
}

// Left alive at request end: in globals, statics, a cycle and an exception.
$GLOBALS['kept'] = [new Template('{k}'), clone $made[0]];
function keep() { static $s; $s = new Template('{s}'); return $s; }
keep();
$loop = new stdClass;
$loop->loop = $loop;
$loop->t = new Template('{l}');
try {
    (new Template('{m}'))->expandOrFail();
} catch (Quorlin\TemplateError $e) {
    $kept_error = $e;
}
echo "done\n";
?>
--EXPECT--
x/x/x/?k=v {a}/{a}/{a}/{?b*}
12
50 last
cycle cycle cycle collected
1dropped3 NULL
stop 2
done
