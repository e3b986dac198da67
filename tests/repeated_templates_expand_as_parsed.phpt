--TEST--
A template written in the code and called again and again expands as a fresh parse of it does, through user code that calls quorlin() meanwhile
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
The literals below are interned strings, as eval() compiles them, and each
is called many times; the same bytes built at run time are a string of
their own. Every call parses its template afresh, whichever string it is
and whatever ran before it.
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* A call of quorlin() on the literal $t, compiled once. */
function literal_call(string $t): Closure
{
    return eval('return static fn (array $v) => quorlin(' . var_export($t, true) . ', $v);');
}

function fresh(string $t): string
{
    return implode('', str_split($t, 1));
}

$vars = [
    'var' => 'value', 'hello' => 'Hello World!', 'path' => '/foo/bar', 'empty' => '',
    'list' => ['red', 'green', 'blue'], 'keys' => ['semi' => ';', 'dot' => '.', 'comma' => ','],
    'n' => 42, 'f' => 1.5, 'b' => true, 'u' => null, 'mb' => 'Grüße 中文', 'bad' => "\xC3\x28",
    '0' => 'zero', 'long' => str_repeat('ab cd~', 50),
];
$templates = [
    '', 'plain text', '{var}', '{+path}/here', '{#hello}', '{.list}', '{/list*}', '{;keys*}',
    '{?var,hello,empty}', '{&keys}', '{var:3}{hello:5}', '{undef}{u}', '{0}{n}{f}{b}', '{mb}{+bad}',
    '/repos/{var}/{path}{?list*,keys*}', '{}', '{bad name}', 'a}b', '{a{b}', '{open',
    '%zz%41 100%', '{long}{+long}', '{?list,keys,long}',
];
$differ = 0;
foreach ($templates as $t) {
    $call = literal_call($t);
    $want = quorlin(fresh($t), $vars);
    for ($i = 0; $i < 40; $i++) {
        if ($call($vars) !== $want) {
            $differ++;
            echo "differs: $t\n";
            break;
        }
    }
}
echo count($templates), " templates, $differ differ\n";

/* A value whose conversion expands many other literal templates, each many
 * times, in the middle of the outer template's expansion. */
$others = [];
for ($k = 0; $k < 600; $k++) {
    $others[] = literal_call("/other/$k/{x}");
}
class Busy
{
    public static array $calls;
    public function __toString(): string
    {
        $s = '';
        foreach (self::$calls as $k => $call) {
            for ($i = 0; $i < 20; $i++) {
                $s = $call(['x' => $k]);
            }
        }
        return $s;
    }
}
Busy::$calls = $others;
$outer = literal_call('{+a}|{b}|{?c}');
for ($i = 0; $i < 20; $i++) {
    $outer(['a' => 'x/y', 'b' => 'b', 'c' => 'z']);
}
var_dump($outer(['a' => 'x/y', 'b' => new Busy, 'c' => 'z']));
var_dump($others[7](['x' => 'again']), $outer(['a' => 1, 'b' => 2, 'c' => 3]));

/* An exception from a conversion, every other call of the same literal. */
class Boom
{
    public function __toString(): string
    {
        throw new RuntimeException('boom');
    }
}
$boom = literal_call('{a}-{b}');
for ($i = 0; $i < 20; $i++) {
    try {
        $boom(['a' => 'x', 'b' => $i % 2 ? new Boom : 'y']);
        echo $i % 2 ? "no exception\n" : '';
    } catch (RuntimeException $e) {
        echo $i % 2 ? '' : "unexpected exception\n";
    }
}
var_dump($boom(['a' => 'x', 'b' => 'y']));
?>
--EXPECT--
23 templates, 0 differ
string(33) "x/y%7C%2Fother%2F599%2F599%7C?c=z"
string(14) "/other/7/again"
string(12) "1%7C2%7C?c=3"
string(3) "x-y"
