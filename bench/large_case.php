<?php
// SPDX-License-Identifier: BSD-3-Clause
// One hostile or large input, run once in this process: prints a JSON line
// with the case, its scale, input and output bytes, the call's time, the
// memory the call needed above its inputs, and the state.
// Usage: php -d extension=... large_case.php CASE SCALE
[$_, $case, $scale] = $argv + [null, null, '1'];
$scale = (float)$scale;
$n = fn(int $full) => max(1, (int)round($full * $scale));

$vars = [];
switch ($case) {
    case 'literal':         // 64 MiB of literal text
        $tpl = str_repeat('abcdefgh', $n(8 << 20));
        break;
    case 'expressions':     // one million expressions
        $tpl = str_repeat('{v}', $n(1000000));
        $vars = ['v' => 'x'];
        break;
    case 'variables':       // one expression naming one million variables
        $count = $n(1000000);
        $names = [];
        for ($i = 0; $i < $count; $i++) {
            $names[] = "v$i";
            $vars["v$i"] = 'x';
        }
        $tpl = '{?' . implode(',', $names) . '}';
        unset($names);
        break;
    case 'list':            // a list of one million elements
        $vars = ['l' => array_fill(0, $n(1000000), 'item')];
        $tpl = '{?l*}';
        break;
    case 'invalid_utf8':    // a 16 MiB value of invalid UTF-8
        $vars = ['v' => str_repeat("\xFF", $n(16 << 20))];
        $tpl = '{v}';
        break;
    case 'prefix':          // {v:9999} over a 4 MiB multibyte value
        $vars = ['v' => str_repeat("\xC3\xA9", 2 << 20)];
        $tpl = str_repeat('{v:9999}', $n(10000));
        break;
    case 'braces':          // one million "{", each a brace fault
        $tpl = str_repeat('{', $n(1000000));
        break;
    // Shapes that fool a size estimate taken from a sample of entries.
    case 'sampled_slots':   // 64 large strings at evenly spaced slots of a list
        $count = $n(100000);
        $vars = ['l' => array_fill(0, $count, 'a')];
        for ($k = 0; $k < 64; $k++) {
            $vars['l'][intdiv($count * $k, 64)] = str_repeat('b', 65536);
        }
        $tpl = '{l}';
        break;
    case 'sampled_map':     // the same in a map, exploded under ?
        $count = $n(100000);
        $m = [];
        for ($i = 0; $i < $count; $i++) {
            $m["k$i"] = 'a';
        }
        $keys = array_keys($m);
        for ($k = 0; $k < 64; $k++) {
            $m[$keys[intdiv($count * $k, 64)]] = str_repeat('b', 65536);
        }
        $vars = ['m' => $m];
        unset($m, $keys);
        $tpl = '{?m*}';
        break;
    case 'every_1000th':    // a large string at every thousandth slot
        $count = $n(64000);
        $vars = ['l' => array_fill(0, $count, 'a')];
        for ($i = 0; $i < $count; $i += 1000) {
            $vars['l'][$i] = str_repeat('b', 65536);
        }
        $tpl = '{l}';
        break;
    case 'objects_then_ints': // large __toString objects, then many integers
        $vars = ['l' => []];
        for ($i = 0; $i < 64; $i++) {
            $vars['l'][] = new class { function __toString(): string { return str_repeat('o', 20000); } };
        }
        for ($i = 0, $c = $n(10000); $i < $c; $i++) {
            $vars['l'][] = $i;
        }
        $tpl = '{l}';
        break;
    case 'head_heavy':      // two large strings at the head of a list
        $vars = ['l' => array_merge([str_repeat('h', 1 << 20), str_repeat('h', 1 << 20)],
            array_fill(0, $n(100000), 'a'))];
        $tpl = '{l}';
        break;
    case 'tail_heavy':      // two large strings at the tail of a list
        $vars = ['l' => array_merge(array_fill(0, $n(100000), 'a'),
            [str_repeat('t', 1 << 20), str_repeat('t', 1 << 20)])];
        $tpl = '{l}';
        break;
    case 'big_keys':        // a map whose keys are large
        $m = [];
        for ($i = 0, $c = $n(256); $i < $c; $i++) {
            $m[str_repeat('k', 16384) . $i] = 'v';
        }
        $vars = ['m' => $m];
        unset($m);
        $tpl = '{m*}';
        break;
    case 'repeated_name':   // one expression naming one variable a million times
        $tpl = '{' . rtrim(str_repeat('a,', $n(1000000)), ',') . '}';
        $vars = ['a' => 'x'];
        break;
    case 'loop':            // one template, a million calls
        $tpl = '/search{?q,lang}{&list*}{#keys*}';
        $vars = ['q' => 'a b', 'lang' => 'en', 'list' => ['x', 'y'], 'keys' => ['k' => 'v']];
        $calls = $n(1000000);
        quorlin($tpl, $vars, $r);   // warm up: first-call allocations
        unset($r);
        $before = memory_get_usage();
        memory_reset_peak_usage();
        $t0 = hrtime(true);
        for ($i = 0; $i < $calls; $i++) {
            $out = quorlin($tpl, $vars, $r);
        }
        $time = (hrtime(true) - $t0) / 1e9;
        unset($out, $r);
        $after = memory_get_usage();
        echo json_encode(['case' => $case, 'scale' => $scale, 'calls' => $calls, 'time' => $time,
            'before' => $before, 'after' => $after,
            'peak_extra' => memory_get_peak_usage() - $before]), "\n";
        exit(0);
    default:
        fwrite(STDERR, "unknown case $case\n");
        exit(2);
}

$input = strlen($tpl);
array_walk_recursive($vars, function ($v, $k) use (&$input) { $input += strlen((string)$v) + strlen((string)$k); });
// Variable specifications of the template: the parsed records' share of the bound.
$specs = 0;
if (preg_match_all('/\{([^{}]*)\}/', $tpl, $m)) {
    foreach ($m[1] as $body) {
        $specs += substr_count($body, ',') + 1;
    }
}
unset($m);

// The expansion alone, without a report.
$base = memory_get_usage();
memory_reset_peak_usage();
$t0 = hrtime(true);
$out = quorlin($tpl, $vars);
$time = (hrtime(true) - $t0) / 1e9;
$peak = memory_get_peak_usage() - $base;
$output = strlen($out);
unset($out);

// The same call with a report: one PHP array per expression on top.
$base = memory_get_usage();
memory_reset_peak_usage();
$t0 = hrtime(true);
quorlin($tpl, $vars, $result);
$report_time = (hrtime(true) - $t0) / 1e9;
$report_peak = memory_get_peak_usage() - $base;
// What the report keeps is output too.
$report_size = memory_get_usage() - $base;

echo json_encode(['case' => $case, 'scale' => $scale, 'input' => $input, 'output' => $output,
    'time' => $time, 'peak_extra' => $peak, 'report_time' => $report_time,
    'report_peak' => $report_peak, 'report_size' => $report_size, 'specs' => $specs,
    'state' => $result['state']]), "\n";
