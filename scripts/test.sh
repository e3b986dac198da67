#!/bin/bash
# Builds the module and runs the .phpt suite against it.
# Ends with "N passed, N failed"; exits non-zero on any failure or when no
# test ran.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/check-package.sh

php_bin="$(command -v php)"
run_tests="$(php-config --prefix)/lib/php/$(php-config --phpapi)/build/run-tests.php"
[ -f "$run_tests" ] || run_tests="$(find /usr/lib/php -name run-tests.php | head -n1)"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
set +e
NO_INTERACTION=1 TEST_PHP_EXECUTABLE="$php_bin" "$php_bin" -n "$run_tests" -n \
	-d "extension=$(pwd)/modules/quorlin.so" -q --no-color --show-diff -j"$(nproc)" "${@:-tests}" 2>&1 | tee "$log"
set -e

count() { sed -n "s/^Tests $1 *: *\([0-9]*\).*/\1/p" "$log" | head -n1; }
passed="$(count passed)"; failed="$(count failed)"; borked="$(count borked)"
passed="${passed:-0}"; failed="$((${failed:-0} + ${borked:-0}))"
echo "$passed passed, $failed failed"
[ "$passed" -gt 0 ] && [ "$failed" -eq 0 ]
