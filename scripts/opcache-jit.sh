#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs the .phpt suite with opcache and its tracing JIT on, each test twice
# in one process (run-tests' --repeat 2), so that code compiled by the JIT
# and cached across requests calls the extension. For the PHP that
# PHP_CONFIG (or php-config on PATH) names. Arguments: tests or directories.
set -euo pipefail
trap 'echo "opcache-jit: \"$BASH_COMMAND\" failed (exit $?)" >&2' ERR
cd "$(dirname "$0")/.."
bash scripts/build.sh
. scripts/php-env.sh
php_env

# PHP 8.5 has opcache compiled in; older versions load it as a zend_extension.
load=()
if ! "$PHP_BIN" -n -m | grep -qx 'Zend OPcache'; then
	so="$("$PHP_CONFIG" --extension-dir)/opcache.so"
	if [ ! -f "$so" ]; then
		echo "opcache-jit: $so is missing; install PHP's opcache (Debian: php$("$PHP_CONFIG" --version | cut -d. -f1,2)-opcache)" >&2
		exit 1
	fi
	load=(-d "zend_extension=$so")
fi
ini=("${load[@]}" -d opcache.enable_cli=1 -d opcache.jit=tracing -d opcache.jit_buffer_size=64M -d opcache.protect_memory=1)

# A JIT that silently stays off would make this pass a copy of the plain one.
if ! "$PHP_BIN" -n "${ini[@]}" -r 'exit(opcache_get_status(false)["jit"]["on"] ?? false ? 0 : 1);'; then
	echo "opcache-jit: the tracing JIT does not switch on for $PHP_BIN" >&2
	exit 1
fi
exec bash scripts/phpt-run.sh "$(pwd)/modules/quorlin.so" "${ini[@]}" --repeat 2 \
	-j"${QUORLIN_JOBS:-$(nproc)}" -- "$@"
