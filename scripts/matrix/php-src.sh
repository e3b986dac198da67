#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Makes sure a PHP 8.2 built from source, thread-safe and with debugging on,
# exists in the matrix cache, and prints where it is:
#   PHP_SRC=<its configured and built source tree>
#   PHP_CONFIG=<its installed php-config>
# The source is the upstream tarball inside Debian's php8.2 source package
# (Debian's patched tree makes phpize look for a Debian-only path). It is
# rebuilt when missing or broken. Progress goes to stderr.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
MATRIX_HOST="${MATRIX_HOST:-php-src}"

base="$MATRIX_CACHE/php-src/8.2-zts-debug"
src="$base/src"
prefix="$base/prefix"
# A conf.d folder as the official Docker images have, for the install
# route that enables extensions there.
PHP_SRC_FLAGS=(--enable-zts --enable-debug --disable-all --without-sqlite3 --without-pdo-sqlite
	--without-libxml --disable-cgi --disable-phpdbg --with-config-file-scan-dir="$prefix/etc/conf.d")
jobs="$(matrix_jobs)"

built() {
	[ -f "$base/.ready" ] && [ "$(cat "$base/.ready")" = "${PHP_SRC_FLAGS[*]}" ] \
		&& [ -x "$prefix/bin/php-config" ] && [ -f "$src/Makefile" ] \
		&& "$prefix/bin/php" -n -r 'exit(PHP_ZTS && PHP_DEBUG ? 0 : 1);' >/dev/null 2>&1
}

# Debian's source package, through a private apt state so that the
# machine's own sources stay as they are.
fetch_tarball() {
	local dl="$MATRIX_CACHE/php-src/download" apt="$MATRIX_CACHE/php-src/apt" t
	t="$(ls "$dl"/php8.2_*.orig.tar.xz 2>/dev/null | tail -n1 || true)"
	if [ -n "$t" ] && xz -t "$t" 2>/dev/null; then echo "$t"; return 0; fi
	rm -rf "$dl" "$apt"
	mkdir -p "$dl" "$apt/lists/partial"
	echo "deb-src $(matrix_mirror) bookworm main" >"$apt/sources.list"
	local opts=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
		-o "Dir::State::Lists=$apt/lists" -o Acquire::Check-Valid-Until=false -o Acquire::Retries=3)
	retry 3 apt-get "${opts[@]}" update >/dev/null || { say "apt-get update of the deb-src line failed"; return 1; }
	(cd "$dl" && retry 3 apt-get "${opts[@]}" source --download-only php8.2 >/dev/null 2>&1) \
		|| { say "apt-get source --download-only php8.2 failed"; return 1; }
	t="$(ls "$dl"/php8.2_*.orig.tar.xz 2>/dev/null | tail -n1 || true)"
	[ -n "$t" ] || { say "the php8.2 source package has no .orig.tar.xz"; return 1; }
	echo "$t"
}

build() {
	local tarball log="$base/build.log"
	tarball="$(fetch_tarball)" || return 1
	rm -rf --one-file-system "$base"
	mkdir -p "$src"
	tar -xJf "$tarball" -C "$src" --strip-components=1
	say "building $(basename "$tarball") (${PHP_SRC_FLAGS[*]}) with make -j$jobs; log: $log"
	if ! (cd "$src" && ./configure --prefix="$prefix" "${PHP_SRC_FLAGS[@]}" && make -j"$jobs" && make install) >"$log" 2>&1; then
		tail -n 40 "$log" >&2
		say "building PHP from $tarball failed"
		return 1
	fi
	echo "${PHP_SRC_FLAGS[*]}" >"$base/.ready"
}

mkdir -p "$MATRIX_CACHE/php-src"
exec 9>"$MATRIX_CACHE/php-src/.lock"
flock 9
if built; then
	say "cached PHP $("$prefix/bin/php-config" --version) ZTS debug in $base"
else
	t0=$SECONDS
	build || fail "the source-built PHP 8.2 ZTS debug could not be made"
	built || fail "the source-built PHP 8.2 in $prefix does not run as a ZTS debug build"
	say "PHP $("$prefix/bin/php-config" --version) ZTS debug built in $((SECONDS - t0)) s"
fi
echo "PHP_SRC=$src"
echo "PHP_CONFIG=$prefix/bin/php-config"
