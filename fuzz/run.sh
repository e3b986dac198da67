#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the fuzzer and runs it for a bounded time (FUZZ_SECONDS, default
# 180) on a copy of the seed corpus, one job per core up to FUZZ_JOBS
# (default 2): two thirds of the time the ASan + UBSan build, one third the
# memory-bound build (Zend's allocator, every call checked against its
# memory bound). Any crash, sanitizer report, check failure or leak fails
# the run; the report and the reproducer (hex and base64) are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash fuzz/build.sh
bash fuzz/build.sh memory
seconds="${FUZZ_SECONDS:-180}"
jobs="${FUZZ_JOBS:-2}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:quarantine_size_mb=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0

run() { # build-dir seconds
	local dir="$work/$1"
	mkdir -p "$dir/corpus" "$dir/artifacts"
	cp fuzz/corpus/* "$dir/corpus/"
	local s=0
	(cd "$dir" && "$root/fuzz/$1/quorlin-fuzz" -max_total_time="$2" -jobs="$jobs" -workers="$jobs" \
		-max_len=4096 -timeout=20 -dict="$root/fuzz/quorlin.dict" -rss_limit_mb=4096 -print_final_stats=1 \
		-artifact_prefix="$dir/artifacts/" "$dir/corpus") >"$dir/out.log" 2>&1 || s=$?

	# With -jobs each worker logs to fuzz-N.log in the working directory.
	local logs=("$dir"/fuzz-*.log)
	[ -e "${logs[0]}" ] || logs=("$dir/out.log")
	local total=0 l runs rate a
	for l in "${logs[@]}"; do
		runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$l" | tail -n1)"
		rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$l" | tail -n1)"
		echo "fuzz $1: $(basename "$l"): ${runs:-?} executions, ${rate:-?} exec/s"
		total=$((total + ${runs:-0}))
	done
	echo "fuzz $1: $total executions in ${2}s over $jobs jobs"
	for a in "$dir"/artifacts/*; do
		[ -e "$a" ] || continue
		s=1
		echo "===== reproducer $(basename "$a") (base64): $(base64 -w0 "$a")"
		od -An -c "$a" | head -n 20
	done
	if [ "$s" -ne 0 ]; then
		for l in "${logs[@]}" "$dir/out.log"; do
			echo "===== $l"; grep -v '^INFO:' "$l" | tail -n 80
		done
		status=1
	fi
}

run build $((seconds * 2 / 3))
run build-memory $((seconds - seconds * 2 / 3))
if [ "$status" -ne 0 ]; then
	echo "fuzz: FAILED"
	exit 1
fi
echo "fuzz: no crash, no sanitizer report, no call above its memory bound"
