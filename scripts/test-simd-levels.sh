#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs the suite on every encoder path: the module under each level that
# QUORLIN_SIMD can force, and a scalar build (--disable-quorlin-simd) made in
# a temporary copy. Ends with one line per path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
scalar_dir="$(mktemp -d)"
trap 'rm -rf "$scalar_dir"' EXIT
scalar="$(bash scripts/build-scalar.sh "$scalar_dir/src" | tail -n1)"
so="$(pwd)/modules/quorlin.so"
jobs="$(nproc)"; [ "$jobs" -gt 6 ] && jobs=6
summary=()
status=0
run() { # label module
	local out
	if out="$(bash scripts/phpt-run.sh "$2" -j"$jobs" -- tests 2>&1)"; then :; else status=1; echo "$out"; fi
	summary+=("$1: $(tail -n1 <<<"$out")")
}
for level in avx2 ssse3 sse2 scalar; do
	QUORLIN_SIMD=$level run "QUORLIN_SIMD=$level" "$so"
done
run "scalar build" "$scalar"
printf '%s\n' "${summary[@]}"
exit $status
