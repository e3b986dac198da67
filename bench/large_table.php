<?php
// SPDX-License-Identifier: BSD-3-Clause
// Prints the large-input results (JSON lines) as a table and applies the
// checks that do not depend on the machine's speed. Exits 1 on a failure.
$rows = [];
foreach (file($argv[1], FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) as $line) {
    $r = json_decode($line, true);
    $rows[$r['case']][(string)$r['scale']] = $r;
}
$mib = fn($b) => sprintf('%.1f', $b / 1048576);
$failed = false;
// Memory the expansion may use above its inputs, as a multiple of input
// plus output: the output buffer doubles, so up to twice the output.
const FACTOR = 3.0;

printf("%-13s %9s %9s %9s %9s %7s %9s %10s %6s %6s\n", 'case', 'in MiB', 'out MiB', 'time s',
    'peak MiB', 'factor', 'rep s', 'rep MiB', 't x2', 'm x2');
foreach ($rows as $case => $by) {
    if ($case === 'loop') {
        continue;
    }
    $h = $by['0.5']; $f = $by['1'];
    $factor = $f['peak_extra'] / ($f['input'] + $f['output']);
    $tr = $h['time'] > 0 ? $f['time'] / $h['time'] : 0;
    $mr = $h['peak_extra'] > 0 ? $f['peak_extra'] / $h['peak_extra'] : 0;
    printf("%-13s %9s %9s %9.3f %9s %7.2f %9.3f %10s %6.2f %6.2f\n", $case, $mib($f['input']),
        $mib($f['output']), $f['time'], $mib($f['peak_extra']), $factor, $f['report_time'],
        $mib($f['report_peak']), $tr, $mr);
    if ($factor > FACTOR) {
        echo "  FAIL: $case needs {$factor}x its input plus output\n";
        $failed = true;
    }
    if ($tr > 3.0) {
        echo "  note: $case took {$tr}x the time at twice the size (timing noise or non-linear)\n";
    }
}
foreach (['0.5', '1'] as $s) {
    $l = $rows['loop'][$s];
    printf("loop: %d calls in %.3f s (%.2f us/call), memory before %d, after %d, peak above before %d\n",
        $l['calls'], $l['time'], 1e6 * $l['time'] / $l['calls'], $l['before'], $l['after'], $l['peak_extra']);
    if ($l['after'] !== $l['before']) {
        echo "  FAIL: memory grew over the loop\n";
        $failed = true;
    }
}
echo "columns: in/out = input and output bytes at full size; time and peak = the call without a\n",
    "report (peak above its inputs, from memory_get_peak_usage); factor = peak / (in + out);\n",
    "rep = the same call with the result argument; t x2 and m x2 = full size over half size.\n";
echo $failed ? "large inputs: FAILED\n" : "large inputs: all within bounds\n";
exit($failed ? 1 : 0);
