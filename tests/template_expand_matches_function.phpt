--TEST--
Template: expand(), state() and expressions() agree with quorlin() and its report on every operator, modifier, value kind and malformed form
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
use Quorlin\Template;

final class Text { function __construct(public string $s) {} function __toString(): string { return $this->s; } }
final class Throws { function __toString(): string { throw new RuntimeException('no text'); } }
final class Plain {}

$held = 'by reference';
$sets = [
    'scalars' => ['var' => 'value', 'hello' => 'Hello World!', 'half' => '50%', 'empty' => '', 'x' => 1024,
        'y' => -7, 'f' => 1.5, 't' => true, 'no' => false, 'und' => null, 'path' => '/foo/bar',
        'utf' => "h\u{e9}llo \xFF\xC3", 'zero' => "a\0b", 'obj' => new Text('o b'), '1' => 'int key',
        '01' => 'text key', 'a%20b' => 'triplet', 'a.b' => 'dotted', '' => 'empty name', 'ref' => &$held],
    'arrays' => ['list' => ['red', 'green', null, 'blue'], 'keys' => ['semi' => ';', 'dot' => '.', 'comma' => ',', 'e' => ''],
        'mixed' => ['a' => 1, 3 => 'w', 'b' => ''], 'e1' => [''], 'nullmap' => ['a' => null], 'emptylist' => [],
        'var' => ['v1', 'v2'], 'x' => ['k/1' => 'v/1'], 'bools' => [true, false], 'objs' => [new Text('t x')]],
    'empty' => [],
    'numeric' => [1 => 'one', 0 => 'zero', 'var' => 0],
    // small tables of other shapes, one after the other: names found at
    // other places than in the previous table, or not at all
    'eight' => ['p1' => 1, 'p2' => 2, 'p3' => 3, 'p4' => 4, 'p5' => 5, 'list' => ['l'], 'x' => 'late x', 'var' => 'late'],
    'two' => ['x' => 'two x', 'var' => 'two'],
    'holes' => (function () { $a = ['var' => 1, 'x' => 2, 'hello' => 3, '' => 'e']; unset($a['var'], $a['x']); return $a; })(),
];
$templates = [
    '{var}', '{+var}', '{#var}', '{.var}', '{/var}', '{;var}', '{?var}', '{&var}',
    '{hello}', '{+hello}', '{#hello}', '{half}', '{+half}', '{var:3}', '{var:30}', '{var*}', '{?var*}',
    '{x,und,y}', '{+x,hello,y}', '{/var,x}/here', '{;x,y,empty}', '{?x,y,empty}', '{&x,empty,no,t}',
    '{#empty}', '{#empty,x}', '{.und,empty,x}', '{f}{t}{no}{obj}{ref}{+utf:3}{utf}{zero}',
    '{list}', '{list*}', '{list:2}', '{/list*}', '{;list}', '{;list*}', '{?list*}', '{&list}',
    '{keys}', '{keys*}', '{+keys}', '{+keys*}', '{;keys*}', '{?keys}', '{?keys*}', '{#keys*}',
    '{e1}', '{?e1}', '{;e1*}', '{x,e1}', '{mixed}', '{mixed*}', '{;mixed*}', '{?mixed*}',
    '{nullmap}', '{?nullmap*}', '{emptylist}', '{?emptylist}', '{&emptylist,x}', '{und}',
    '{bools}', '{objs}', '{+x}', '{x*}', '{1}{01}{0}', '{a%20b}{?a%20b}', '{a.b}{.a.b}', '{,}', '{+}', '{var,}',
    '{a:1}{b:10}{c:100}{d:1000}{var:9999}', '/search{?q,lang}', 'http://h/{path}{?var,x}#{hello}',
    '', 'plain', 'a b%zz%4A%e9', "\xC3\xBC\xFF\xC3", "\xF0\x9F\x98\x80~", '%4', '%', "lit\0{var}",
    '{}', '{a b}', '{abc', 'x{a{b}y', '{{var}', '}x{', '{var}}', '{a:0}', '{a:10000}', '{a:x,b}', '{a:}',
    '{a%2}', '{=a}', '{!a}{@a}{|a}', '{a*b}', '{a**}', '{a:1*}', "{a\0}", "{\xC3\xA9}", '{a b}{var}}',
    '}{var}{a b}', '{var}{a b}{x}{', str_repeat('{var}', 20) . str_repeat('{x,y}', 9),
];

/* Runs $f with warnings collected; returns what happened, as text. */
function outcome(callable $f): string
{
    $warnings = [];
    set_error_handler(function ($no, $str) use (&$warnings) { $warnings[] = "$no:$str"; return true; });
    try {
        $r = 'returned ' . bin2hex($f());
    } catch (Throwable $e) {
        $r = 'threw ' . get_class($e) . ': ' . $e->getMessage();
    } finally {
        restore_error_handler();
    }
    return $r . ($warnings ? ' warnings ' . implode(' | ', $warnings) : '');
}

$cases = $mismatches = 0;
foreach ($templates as $tpl) {
    $t = new Template($tpl);
    foreach ($sets as $name => $vars) {
        $cases++;
        $report = null;
        $want = outcome(function () use ($tpl, $vars, &$report) { return quorlin($tpl, $vars, $report); });
        $got = outcome(fn () => $t->expand($vars));
        if ($got !== $want) {
            $mismatches++;
            echo "expand differs: ", json_encode($tpl), " with $name\n  quorlin: $want\n  expand:  $got\n";
        }
        if ($report !== null && ($t->state() !== $report['state'] || $t->expressions() !== $report['expressions'])) {
            $mismatches++;
            echo "report differs: ", json_encode($tpl), "\n";
        }
    }
    if ($t->expand() !== quorlin($tpl, [])) {
        $mismatches++;
        echo "expand() without variables differs: ", json_encode($tpl), "\n";
    }
}
echo "$cases cases, $mismatches mismatches\n";

/* Values whose conversion fails end both calls with the same exception. */
foreach (['thrown' => new Throws, 'no __toString' => new Plain, 'nested' => [[1]]] as $what => $v) {
    $t = new Template('{a}{b}');
    $vars = ['a' => 'x', 'b' => $v];
    echo "$what\n  expand:  ", outcome(fn () => $t->expand($vars)), "\n";
    echo "  quorlin: ", outcome(fn () => quorlin('{a}{b}', $vars)), "\n";
}
?>
--EXPECT--
707 cases, 0 mismatches
thrown
  expand:  threw RuntimeException: no text
  quorlin: threw RuntimeException: no text
no __toString
  expand:  threw Error: Object of class Plain could not be converted to string
  quorlin: threw Error: Object of class Plain could not be converted to string
nested
  expand:  returned 784172726179 warnings 2:Array to string conversion
  quorlin: returned 784172726179 warnings 2:Array to string conversion
