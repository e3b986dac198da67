--TEST--
Rounds of calls of templates written in the code leave the request's memory as it was after one warm-up call
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
quorlin() keeps nothing between calls: whatever a call allocates is freed
or handed back by its end, however often the same literal template is
called. The warm-up call of each closure lets PHP allocate what it keeps
(the closure's run-time cache, say) before the count is taken.
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* A call of quorlin() on the literal $t, compiled once. */
function literal_call(string $t): Closure
{
    return eval('return static fn (array $v) => quorlin(' . var_export($t, true) . ', $v);');
}

$vars = ['a' => 'x y', 'b' => ['p', 'q'], 'c' => ['k' => 'v'], 'n' => 7];
$shapes = ['/%d/{a}', '/%d{?a,b*,c}', 'https://example.org/%d/{+a}{/b}{#c*}', '{a}%d{n:1}', '/%d' . str_repeat('/x/{a}{b}', 60)];
$calls = [];
for ($k = 0; $k < 300; $k++) {
    $calls[] = literal_call(sprintf($shapes[$k % count($shapes)], $k));
}
$s = '';
foreach ($calls as $call) {
    $s = $call($vars);
}
$s = '';

$base = memory_get_usage();
$peak = memory_get_peak_usage();
for ($round = 0; $round < 80; $round++) {
    foreach ($calls as $call) {
        $s = $call($vars);
    }
    $s = '';
    $now = memory_get_usage();
    if ($now !== $base) {
        echo "round $round: ", $now - $base, " bytes more\n";
        break;
    }
}
echo "rounds done\n";
/* The peak grows by the largest result at most, not by what 24,000 calls made. */
var_dump(memory_get_peak_usage() - $peak < 64 * 1024);
?>
--EXPECT--
rounds done
bool(true)
