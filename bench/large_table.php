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
// The bound every call holds: three times its input plus output, 48 bytes
// per variable specification of the template, and 64 KiB. With a report,
// the arrays it keeps count as output.
$bound = fn(array $r, int $out) => 3 * ($r['input'] + $out) + 48 * $r['specs'] + 65536;

printf("%-17s %8s %8s %8s %8s %7s %6s %8s %8s %6s %6s\n", 'case', 'in MiB', 'out MiB', 'time s',
    'peak MiB', 'factor', 'bound', 'rep s', 'rep MiB', 't x2', 'm x2');
foreach ($rows as $case => $by) {
    if ($case === 'loop') {
        continue;
    }
    $h = $by['0.5']; $f = $by['1'];
    $factor = $f['peak_extra'] / ($f['input'] + $f['output']);
    $tr = $h['time'] > 0 ? $f['time'] / $h['time'] : 0;
    $mr = $h['peak_extra'] > 0 ? $f['peak_extra'] / $h['peak_extra'] : 0;
    // Share of the bound used, without and with the report; the larger is shown.
    $used = max(
        $f['peak_extra'] / $bound($f, $f['output']),
        $f['report_peak'] / $bound($f, $f['output'] + $f['report_size']),
        $h['peak_extra'] / $bound($h, $h['output']),
        $h['report_peak'] / $bound($h, $h['output'] + $h['report_size']));
    printf("%-17s %8s %8s %8.3f %8s %7.2f %6.2f %8.3f %8s %6.2f %6.2f\n", $case, $mib($f['input']),
        $mib($f['output']), $f['time'], $mib($f['peak_extra']), $factor, $used, $f['report_time'],
        $mib($f['report_peak']), $tr, $mr);
    if ($used > 1.0) {
        echo "  FAIL: $case uses {$used} of its memory bound\n";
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
    "bound = the largest share, at either size, with or without the report, of the bound\n",
    "3 x (in + out) + 48 B per variable specification + 64 KiB (1.00 = at the bound);\n",
    "rep = the same call with the result argument; t x2 and m x2 = full size over half size.\n";
echo $failed ? "large inputs: FAILED\n" : "large inputs: all within bounds\n";
exit($failed ? 1 : 0);
