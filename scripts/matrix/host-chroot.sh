#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Matrix host in a Debian chroot: NAME SUITE ARCH VERSION[+jit]...
# Installs phpVERSION-dev and -cli there (and opcache for +jit), copies the
# checkout in and runs the suite for each VERSION through its php-config,
# then the suite on the pure-PHP polyfill;
# +jit also runs the opcache/JIT pass.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/chroot.sh"
name="$1" suite="$2" arch="$3"; shift 3
MATRIX_HOST="$name"
jobs="$(matrix_jobs)"

pkgs=(g++ make)
check=true
for v in "$@"; do
	ver="${v%+jit}"
	pkgs+=("php$ver-dev" "php$ver-cli")
	# From 8.5 on, opcache is part of php itself.
	if [ "$v" != "$ver" ] && [ "$(printf '%s\n8.5\n' "$ver" | sort -V | head -n1)" != 8.5 ]; then
		pkgs+=("php$ver-opcache")
	fi
	check="$check && php-config$ver --version && php$ver -n -v"
done

# One matrix at a time in a chroot: the mounts of one would go away under
# the tests of another.
mkdir -p "$MATRIX_CACHE/chroots"
exec 8>"$MATRIX_CACHE/chroots/$name.use.lock"
flock 8
step setup ensure_chroot "$name" "$suite" "$arch" "$check" "${pkgs[@]}" \
	|| fail "host $name: the $suite $arch chroot with ${pkgs[*]} could not be set up (see above)"
root="$CHROOT_ROOT"
chroot_mount "$root"
say "$name: $(in_chroot "$root" dpkg --print-architecture), $(for v in "$@"; do in_chroot "$root" "php${v%+jit}" -n -r 'echo "PHP ", PHP_VERSION, PHP_ZTS ? " ZTS" : " NTS", " ", PHP_INT_SIZE * 8, "-bit; ";'; done)"

status=0
for v in "$@"; do
	ver="${v%+jit}"
	dir="/build/quorlin-$ver"
	copy_checkout "$root$dir"
	env=(PHP_CONFIG="/usr/bin/php-config$ver" QUORLIN_JOBS="$jobs")
	row "$name-$ver" in_chroot "$root" "${env[@]}" bash "$dir/scripts/test.sh" || status=1
	row "$name-$ver-polyfill" in_chroot "$root" "${env[@]}" bash "$dir/scripts/test-polyfill.sh" || status=1
	if [ "$v" != "$ver" ]; then
		row "$name-$ver-jit" in_chroot "$root" "${env[@]}" bash "$dir/scripts/opcache-jit.sh" || status=1
	fi
done
exit "$status"
