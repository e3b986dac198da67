#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Matrix host: the machine's own PHP 8.2 (Debian 12, NTS, x86-64): the
# suite, the opcache/JIT pass, the build without the vector encoder and the
# differential check of the two encoders.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
MATRIX_HOST=host
jobs="$(matrix_jobs)"

config="$(command -v php-config8.2 || true)"
if [ -z "$config" ] || [ ! -f "$("$config" --extension-dir)/opcache.so" ]; then
	step deps retry 3 apt-get install -y -q php8.2-dev php8.2-cli php8.2-opcache >/dev/null \
		|| fail "host: cannot install php8.2-dev php8.2-cli php8.2-opcache"
	config="$(command -v php-config8.2)"
fi
work="$MATRIX_RUN/work/host"
status=0
copy_checkout "$work/nts"
row host-8.2 env PHP_CONFIG="$config" QUORLIN_JOBS="$jobs" bash "$work/nts/scripts/test.sh" || status=1
row host-8.2-polyfill env PHP_CONFIG="$config" QUORLIN_JOBS="$jobs" bash "$work/nts/scripts/test-polyfill.sh" || status=1
row host-8.2-jit env PHP_CONFIG="$config" QUORLIN_JOBS="$jobs" bash "$work/nts/scripts/opcache-jit.sh" || status=1
copy_checkout "$work/scalar"
row host-8.2-scalar env PHP_CONFIG="$config" QUORLIN_JOBS="$jobs" QUORLIN_CONFIGURE_FLAGS=--disable-quorlin-simd \
	bash "$work/scalar/scripts/test.sh" || status=1
# The vector encoder's own check: scalar and vector builds compared on
# generated inputs (in trees that have it).
if [ -f "$work/nts/scripts/differential.sh" ]; then
	row host-8.2-differential env PHP_CONFIG="$config" QUORLIN_JOBS="$jobs" bash "$work/nts/scripts/differential.sh" || status=1
else
	say "no scripts/differential.sh in this tree: no differential row"
fi
exit "$status"
