#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# The official Docker images' install route, run against a PHP built from
# source: PHP under a prefix and its source tree beside it, as in the images
# (/usr/local and /usr/src/php). The checkout goes into $PHP_SRC/ext/quorlin
# as `COPY . /usr/src/php/ext/quorlin` puts it there; then the steps of
# docker-php-ext-install (phpize, ./configure, make, strip, make install),
# docker-php-ext-enable's ini in the scan folder that `php --ini` reports,
# and the whole suite against the module PHP now loads by itself. Afterwards
# the route's uninstall steps are taken, so the PHP is left as it was found.
# Environment: PHP_SRC (the PHP source tree), PHP_CONFIG (that PHP's
# php-config). Nothing else is read.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

: "${PHP_SRC:?PHP_SRC must name the PHP source tree}"
: "${PHP_CONFIG:?PHP_CONFIG must name the php-config of that PHP}"
[ -d "$PHP_SRC/ext" ] || { echo "check-docker-route: $PHP_SRC has no ext/ folder" >&2; exit 1; }
[ -x "$PHP_CONFIG" ] || { echo "check-docker-route: $PHP_CONFIG is not executable" >&2; exit 1; }

# The images put their PHP first on PATH; so does this, for phpize,
# php-config and php alike.
bindir="$(cd "$(dirname "$PHP_CONFIG")" && pwd)"
export PATH="$bindir:$PATH"
php="$("$PHP_CONFIG" --php-binary)"
[ "$(command -v php-config)" = "$bindir/$(basename "$PHP_CONFIG")" ] && [ "$(command -v php)" = "$php" ] || {
	echo "check-docker-route: php and php-config of $bindir are not first on PATH" >&2; exit 1; }

work="$(mktemp -d)"
ext="$PHP_SRC/ext/quorlin"
ini=""
installed=""
cleanup() {
	# Uninstall as the README says for this route, then put back whatever
	# ext/quorlin held before.
	[ -n "$ini" ] && rm -f "$ini"
	[ -n "$installed" ] && rm -f "$installed"
	rm -rf "$ext"
	[ -d "$work/ext-before" ] && mv "$work/ext-before" "$ext"
	rm -rf "$work"
}
trap cleanup EXIT
log="$work/log"
step() { # runs a step quietly, shows its output only when it fails
	if ! "$@" >"$log" 2>&1; then
		cat "$log" >&2
		echo "check-docker-route: failed: $*" >&2
		exit 1
	fi
}

if "$php" -m | grep -qx quorlin; then
	echo "check-docker-route: $php already loads quorlin; nothing to test" >&2
	exit 1
fi

# The tracked files only, through a temporary copy: the checkout's own
# build (Makefile, modules/) stays where it is and does not come along.
mkdir "$work/copy"
if git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
	git -C "$repo" ls-files -z | (cd "$repo" && xargs -0 cp --parents -t "$work/copy")
else
	# A copy of a checkout without its .git (the version matrix makes
	# those): taken whole, so it must not have been built.
	[ ! -e "$repo/Makefile" ] || {
		echo "check-docker-route: $repo is not a git checkout and has been built; use a clean copy" >&2; exit 1; }
	cp -a "$repo/." "$work/copy"
fi
[ -e "$ext" ] && mv "$ext" "$work/ext-before"
cp -a "$work/copy" "$ext"

cd "$ext"
jobs="$(nproc)"; [ "$jobs" -gt 6 ] && jobs=6
# docker-php-ext-configure, then the body of docker-php-ext-install.
step phpize
step ./configure --enable-option-checking=fatal
step make -j"$jobs"
if ! "$php" -n -r 'exit(ZEND_DEBUG_BUILD ? 0 : 1);'; then
	step strip --strip-all modules/quorlin.so
fi
step make -j"$jobs" install
installed="$("$PHP_CONFIG" --extension-dir)/quorlin.so"
[ -f "$installed" ] || { echo "check-docker-route: make install left no $installed" >&2; exit 1; }

# docker-php-ext-enable: one line in docker-php-ext-quorlin.ini of the scan folder.
scan="$("$php" --ini | sed -n 's/^Scan for additional .ini files in: *//p')"
if [ -z "$scan" ] || [ "$scan" = "(none)" ]; then
	echo "check-docker-route: $php scans no conf.d folder (configure it --with-config-file-scan-dir)" >&2
	exit 1
fi
ini="$scan/docker-php-ext-quorlin.ini"
mkdir -p "$scan"
echo "extension=quorlin.so" >"$ini"
"$php" -m | grep -qx quorlin || { echo "check-docker-route: $php does not load quorlin through $ini" >&2; exit 1; }
"$php" --ri quorlin | grep -q "^version => " || { echo "check-docker-route: php --ri quorlin shows no version" >&2; exit 1; }
step make -j"$jobs" clean

# The suite, with the ini files PHP reads by itself and no -d extension=.
run_tests="$("$PHP_CONFIG" --prefix)/lib/php/build/run-tests.php"
[ -f "$run_tests" ] || run_tests="$PHP_SRC/run-tests.php"
shipped="$(find tests -name '*.phpt' | wc -l)"
set +e
NO_INTERACTION=1 TEST_PHP_EXECUTABLE="$php" "$php" -n "$run_tests" -q --no-color --show-diff -j"$jobs" tests >"$log" 2>&1
set -e
passed="$(sed -n 's/^Tests passed *: *\([0-9]*\).*/\1/p' "$log")"
# Tests for another build (the work meter's) or for the polyfill skip here.
skipped="$(sed -n 's/^Tests skipped *: *\([0-9]*\).*/\1/p' "$log")"
if [ "${passed:-0}" -ne "$((shipped - ${skipped:-0}))" ] || [ "${passed:-0}" -eq 0 ]; then
	cat "$log" >&2
	echo "check-docker-route: ${passed:-0} of $shipped tests passed against $installed" >&2
	exit 1
fi
echo "check-docker-route: PHP $("$php" -r 'echo PHP_VERSION, PHP_ZTS ? " ZTS" : " NTS";') from $PHP_SRC: built in ext/quorlin, installed to $installed, enabled by $ini; $passed of $shipped tests passed"
echo "$passed passed, 0 failed"
