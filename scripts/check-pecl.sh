#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# PECL round trip: builds the archive with `pecl package`, unpacks it in an
# empty folder and runs `phpize && ./configure && make && make test` there,
# so that a file missing from package.xml or a test that needs the checkout
# shows up before a user meets it.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
bash scripts/deps.sh php-pear

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$work/log"
step() { # runs a step quietly, shows its output only when it fails
	if ! "$@" >"$log" 2>&1; then
		cat "$log" >&2
		echo "check-pecl: failed: $*" >&2
		exit 1
	fi
}

cd "$work"
step pecl package "$repo/package.xml"
archive="$(ls "$work"/quorlin-*.tgz)"
mkdir unpacked
tar -xzf "$archive" -C unpacked
cd unpacked/quorlin-*/
step phpize
step ./configure
step make -j"$(nproc)"
step make test NO_INTERACTION=1 TESTS="-q --no-color --show-diff -j$(nproc) tests"

count() { sed -n "s/^$1 *: *\([0-9]*\).*/\1/p" "$log" | head -n1; }
total="$(count 'Number of tests')"; passed="$(count 'Tests passed')"; failed="$(count 'Tests failed')"
shipped="$(find tests -name '*.phpt' | wc -l)"
if [ "${failed:-1}" -ne 0 ] || [ "${passed:-0}" -eq 0 ] || [ "${total:-0}" -ne "$shipped" ]; then
	cat "$log" >&2
	echo "check-pecl: make test in the unpacked archive: ${passed:-0} of $shipped tests passed" >&2
	exit 1
fi
echo "check-pecl: $(basename "$archive") builds from an empty folder; make test passed $passed of $shipped tests"
