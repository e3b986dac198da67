#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs .phpt files with run-tests.php against a given module build and
# prints "N passed, N failed", where failed also counts borked and leaked
# tests. Every *.mem / *.out of a failing test is printed, so that a
# valgrind or sanitizer report reaches the log.
# Usage: phpt-run.sh MODULE.so [run-tests options...] -- [tests or dirs...]
# MODULE.so "-" runs a php that has the extension compiled in.
# The php is the one PHP_CONFIG (or php-config on PATH) names; PHPT_PHP may
# name a wrapper used as the php binary of the tests.
set -euo pipefail
trap 'echo "phpt-run: \"$BASH_COMMAND\" failed (exit $?)" >&2' ERR
. "$(dirname "$0")/php-env.sh"
php_env
module="$1"; shift
opts=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do opts+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
targets=("${@:-tests}")

php_bin="${PHPT_PHP:-$PHP_BIN}"
run_tests="$(php_build_file run-tests.php)"
load=()
[ "$module" = "-" ] || load=(-d "extension=$module")

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
set +e
NO_INTERACTION=1 TEST_PHP_EXECUTABLE="$php_bin" "$PHP_BIN" -n "$run_tests" -n \
	"${load[@]}" -q --no-color --show-diff "${opts[@]}" "${targets[@]}" >"$log" 2>&1
set -e
cat "$log"

count() { sed -n "s/^Tests $1 *: *\([0-9]*\).*/\1/p" "$log" | head -n1; }
passed="$(count passed)"; failed="$(count failed)"; borked="$(count borked)"; leaked="$(count leaked)"
passed="${passed:-0}"; failed="$((${failed:-0} + ${borked:-0} + ${leaked:-0}))"

# The sanitizer log of a passing test is empty by construction (its output
# would differ otherwise), so only failing tests leave files to show.
if [ "$failed" -gt 0 ]; then
	for t in "${targets[@]}"; do
		find "$t" -name '*.mem' -size +0 2>/dev/null | while read -r f; do
			echo "===== $f"; cat "$f"
		done
	done
fi
echo "$passed passed, $failed failed"
if [ "$passed" -eq 0 ]; then
	echo "phpt-run: no test passed; run-tests.php's output is above" >&2
	exit 1
fi
[ "$failed" -eq 0 ] || exit 1
