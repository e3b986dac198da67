#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Matrix host: PHP 8.2 built from source, thread-safe with debugging on.
# The suite runs against the module built by phpize, under valgrind, after
# the Docker images' install route, and against a php with the extension
# compiled in from ext/quorlin. A debug
# PHP reports leaks of request memory itself, which fails the test.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
MATRIX_HOST=zts
jobs="$(matrix_jobs)"

out="$(step php-src bash "$MATRIX_ROOT/scripts/matrix/php-src.sh")" || fail "the source-built PHP 8.2 ZTS debug could not be set up"
eval "$out"
work="$MATRIX_RUN/work/zts"
copy_checkout "$work/shared"
status=0
row zts-8.2 env PHP_CONFIG="$PHP_CONFIG" QUORLIN_JOBS="$jobs" bash "$work/shared/scripts/test.sh" || status=1
row zts-8.2-memcheck env PHP_CONFIG="$PHP_CONFIG" QUORLIN_JOBS="$jobs" bash "$work/shared/scripts/memcheck.sh" || status=1
# The official Docker images' install route: the checkout in ext/quorlin of
# the source tree, phpize, configure, make install, a conf.d ini.
copy_checkout "$work/docker"
row zts-8.2-docker-route env PHP_SRC="$PHP_SRC" PHP_CONFIG="$PHP_CONFIG" bash "$work/docker/scripts/check-docker-route.sh" || status=1

# The same tree with quorlin compiled in. A copy of the built tree is kept,
# so that after the first time only what the extension touches is rebuilt.
static="$MATRIX_CACHE/php-src/8.2-zts-debug-static"
static_build() {
	exec 9>"$MATRIX_CACHE/php-src/.static.lock"
	flock 9
	if [ ! -f "$static/.copied" ] || [ "$(cat "$static/.copied")" != "$PHP_SRC" ] || [ ! -f "$static/src/Makefile" ]; then
		rm -rf --one-file-system "$static"
		mkdir -p "$static"
		cp -a "$PHP_SRC" "$static/src"
		echo "$PHP_SRC" >"$static/.copied"
	fi
	copy_checkout "$static/src/ext/quorlin"
	cd "$static/src"
	./buildconf --force
	# The options of the plain build (php-src.sh keeps them beside its tree).
	# configure rewrites headers that most objects depend on even when
	# their text stays the same; their old times keep the objects up to date.
	local h kept="$static/headers-before"
	local headers=(Zend/zend_config.h main/build-defs.h main/php_config.h)
	rm -rf "$kept"; mkdir -p "$kept"
	for h in "${headers[@]}"; do [ ! -f "$h" ] || cp -p --parents "$h" "$kept/"; done
	# The options of the plain build (php-src.sh keeps them beside its tree).
	# shellcheck disable=SC2046 # a list of words
	./configure --prefix="$static/prefix" $(cat "$(dirname "$PHP_SRC")/.ready") --enable-quorlin
	for h in "${headers[@]}"; do
		if cmp -s "$h" "$kept/$h"; then touch -r "$kept/$h" "$h"; fi
	done
	make -j"$jobs"
	rm -rf "$static/prefix"
	make install
	"$static/prefix/bin/php" -n -m | grep -qx quorlin || { echo "quorlin is not compiled into $static/prefix/bin/php" >&2; return 1; }
	cd ext/quorlin
	PHP_CONFIG="$static/prefix/bin/php-config" bash scripts/phpt-run.sh - -j"$jobs" -- tests
}
row zts-8.2-static static_build || status=1
exit "$status"
