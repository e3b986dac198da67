#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Hostile and large inputs, measured (not a test): every case runs in a fresh
# php process under a memory limit, at half and at full size, and a table of
# time, memory and output size is printed with the full/half ratios.
# Fails only on what does not depend on the machine's speed: a case that
# dies (memory limit, crash), memory above a small factor of input plus
# output, or a loop of calls whose memory grows.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f modules/quorlin.so ] || bash scripts/build.sh
module="$(pwd)/modules/quorlin.so"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT

run() { # case scale memory_limit
	if ! php -n -d memory_limit="$3" -d extension="$module" bench/large_case.php "$1" "$2" >>"$results"; then
		echo "large inputs: case $1 at scale $2 failed under memory_limit=$3" >&2
		exit 1
	fi
}
for scale in 0.5 1; do
	for c in literal expressions variables list invalid_utf8 prefix braces \
		sampled_slots sampled_map every_1000th objects_then_ints head_heavy tail_heavy big_keys \
		repeated_name; do
		run "$c" "$scale" "${LARGE_MEMORY_LIMIT:-3G}"
	done
	run loop "$scale" 16M
done
php -n bench/large_table.php "$results"
