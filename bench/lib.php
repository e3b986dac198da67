<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Timing helpers shared by the benchmark scripts: every figure is a median
 * over several passes, and a subject is always timed in the same passes as
 * its baseline so that their ratio survives a noisy machine. */

const BENCH_PASS_NS = 20_000_000; /* aim for about 20 ms per timed pass */

function bench_passes(): int
{
	return max(3, (int)(getenv('BENCH_PASSES') ?: 9));
}

function bench_median(array $xs): float
{
	sort($xs);
	$n = count($xs);
	return $n % 2 ? $xs[intdiv($n, 2)] : ($xs[$n / 2 - 1] + $xs[$n / 2]) / 2;
}

/* Loop count that makes one pass of $run last about $pass_ns. */
function bench_calibrate(callable $run, int $pass_ns = BENCH_PASS_NS): int
{
	$n = 1;
	while (true) {
		$t = hrtime(true);
		$run($n);
		$dt = hrtime(true) - $t;
		if ($dt > $pass_ns / 10 || $n >= 1 << 24) {
			return max(1, (int)($n * $pass_ns / max($dt, 1)));
		}
		$n *= 4;
	}
}

/* Times each runner ($name => fn(int $n)) in interleaved passes and returns
 * [$name => median ns per call], plus the median of the per-pass ratios of
 * every runner to the first one under key "ratio:$name". */
function bench_compare(array $runners, int $pass_ns = BENCH_PASS_NS): array
{
	$loops = [];
	foreach ($runners as $name => $run) {
		$run(1); /* warm-up, also fills the JIT's traces */
		$loops[$name] = bench_calibrate($run, $pass_ns);
	}
	$per = [];
	for ($p = 0; $p < bench_passes(); $p++) {
		foreach ($runners as $name => $run) {
			$n = $loops[$name];
			$t = hrtime(true);
			$run($n);
			$per[$name][] = (hrtime(true) - $t) / $n;
		}
	}
	$base = array_key_first($runners);
	$out = [];
	foreach ($per as $name => $xs) {
		$out[$name] = bench_median($xs);
		$ratios = [];
		foreach ($xs as $i => $x) {
			$ratios[] = $x / $per[$base][$i];
		}
		$out["ratio:$name"] = bench_median($ratios);
	}
	return $out;
}

function bench_verdict(float $ratio, string $op, float $target): string
{
	$ok = $op === '<=' ? $ratio <= $target : $ratio >= $target;
	return sprintf('%s %.2f  %s', $op, $target, $ok ? 'ok' : 'MISSED');
}

function bench_check(string $what, string $got, string $want): void
{
	if ($got !== $want) {
		fwrite(STDERR, "bench: $what differs from its baseline:\n  $got\n  $want\n");
		exit(1);
	}
}
