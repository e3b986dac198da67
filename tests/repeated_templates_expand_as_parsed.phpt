--TEST--
A template written in the code and called again and again expands as a fresh parse of it does, through user code that calls quorlin() meanwhile
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
quorlin() keeps the compiled form of an interned template once the request
has called it often; the literals below are interned because eval() compiles
them, and each is called far more often than that. The same bytes built at
run time are never interned and are parsed at every call.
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

/* A value whose conversion expands many other literal templates, each often
 * enough to be kept: they take over the slots of the cache, the template in
 * progress among them. */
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

/* An exception from a conversion in a kept form's expansion. */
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

/* Long templates, each called often: what the cache holds stays within
 * its limit, however many there are. */
$long = [];
for ($k = 0; $k < 300; $k++) {
    $long[] = literal_call(str_repeat("/$k/{a}{b}", 250));
}
$base = memory_get_usage();
foreach ($long as $call) {
    for ($i = 0; $i < 20; $i++) {
        $call(['a' => 1, 'b' => 2]);
    }
}
$held = memory_get_usage() - $base;
echo $held < (3 << 19) ? "bounded\n" : "holds $held bytes\n";

/* A report is asked for: the same answer as for a fresh parse. */
$report = eval('return static function (array $v) { $s = quorlin(\'{x}{a b}\', $v, $r); return [$s, $r]; };');
for ($i = 0; $i < 20; $i++) {
    $got = $report(['x' => 'y']);
}
$want = quorlin(fresh('{x}{a b}'), ['x' => 'y'], $r);
var_dump($got === [$want, $r]);
?>
--EXPECT--
23 templates, 0 differ
string(33) "x/y%7C%2Fother%2F599%2F599%7C?c=z"
string(14) "/other/7/again"
string(12) "1%7C2%7C?c=3"
string(3) "x-y"
bounded
bool(true)
