#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the fuzzer and runs it for a bounded time (FUZZ_SECONDS, default
# 180) on a copy of the seed corpus, one job per core up to FUZZ_JOBS
# (default 2). Any crash, sanitizer report, check failure or leak fails the
# run; the report and the reproducer (hex and base64) are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash fuzz/build.sh
seconds="${FUZZ_SECONDS:-180}"
jobs="${FUZZ_JOBS:-2}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp fuzz/corpus/* "$work/corpus/"

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:quarantine_size_mb=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
(cd "$work" && "$OLDPWD/fuzz/build/quorlin-fuzz" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
	-max_len=4096 -timeout=20 -dict="$OLDPWD/fuzz/quorlin.dict" -rss_limit_mb=4096 -print_final_stats=1 \
	-artifact_prefix="$work/artifacts/" "$work/corpus") >"$work/out.log" 2>&1 || status=$?

# With -jobs each worker logs to fuzz-N.log in the working directory.
logs=("$work"/fuzz-*.log)
[ -e "${logs[0]}" ] || logs=("$work/out.log")
total=0
for l in "${logs[@]}"; do
	runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$l" | tail -n1)"
	rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$l" | tail -n1)"
	echo "fuzz: $(basename "$l"): ${runs:-?} executions, ${rate:-?} exec/s"
	total=$((total + ${runs:-0}))
done
echo "fuzz: $total executions in ${seconds}s over $jobs jobs"

for a in "$work"/artifacts/*; do
	[ -e "$a" ] || continue
	status=1
	echo "===== reproducer $(basename "$a") (base64): $(base64 -w0 "$a")"
	od -An -c "$a" | head -n 20
done
if [ "$status" -ne 0 ]; then
	for l in "${logs[@]}" "$work/out.log"; do
		echo "===== $l"; grep -v '^INFO:' "$l" | tail -n 80
	done
	echo "fuzz: FAILED"
	exit 1
fi
echo "fuzz: no crash, no sanitizer report"
