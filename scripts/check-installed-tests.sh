#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# The suite as a PECL user has it: the archive is installed with
# `pecl install --packagingroot` into an empty tree (PEAR's layout: the
# module in ext_dir, the tests under test_dir/quorlin/tests, the examples
# and stubs under doc_dir/quorlin), and every installed test must pass there
# against the installed module, away from the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
bash scripts/deps.sh php-pear

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
log="$work/log"
step() { # runs a step quietly, shows its output only when it fails
	if ! "$@" >"$log" 2>&1; then
		cat "$log" >&2
		echo "check-installed-tests: failed: $*" >&2
		exit 1
	fi
}

cd "$work"
step pecl package "$repo/package.xml"
archive="$(ls "$work"/quorlin-*.tgz)"
# With --packagingroot, PEAR unpacks the sources under the root but builds
# from the unprefixed temp_dir; a private temp_dir linked into the root
# makes both the same folder.
mkdir -p "$root$work/pear-temp"
ln -s "$root$work/pear-temp" "$work/pear-temp"
step env PHP_PEAR_TEMP_DIR="$work/pear-temp" pecl install --packagingroot="$root" "$archive"

at() { # the packaging root's copy of a PEAR folder
	echo "$root$(pecl config-get "$1" 2>/dev/null | tail -n1)"
}
module="$(at ext_dir)/quorlin.so"
tests="$(at test_dir)/quorlin/tests"
docs="$(at doc_dir)/quorlin"
for f in "$module" "$tests" "$docs/examples" "$docs/stubs/quorlin.php"; do
	[ -e "$f" ] || { echo "check-installed-tests: pecl install left no $f" >&2; exit 1; }
done

shipped="$(find "$tests" -name '*.phpt' | wc -l)"
cd "$tests"
bash "$repo/scripts/phpt-run.sh" "$module" -j"$(nproc)" -- "$tests" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
summary="$(tail -n1 "$log")"
# A test that needs another build (the work meter's) skips with its reason.
skipped="$(sed -n 's/^Tests skipped *: *\([0-9]*\).*/\1/p' "$log")"
if [ "$summary" != "$((shipped - ${skipped:-0})) passed, 0 failed" ]; then
	cat "$log" >&2
	echo "check-installed-tests: $summary of $shipped installed tests" >&2
	exit 1
fi
echo "check-installed-tests: $(basename "$archive") installed by pecl; $summary, run from $tests"
