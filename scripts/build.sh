#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs what is missing and builds modules/quorlin.so from scratch, for
# the PHP that PHP_CONFIG (or php-config on PATH) names.
# QUORLIN_CONFIGURE_FLAGS adds options to ./configure; QUORLIN_JOBS sets
# make's parallelism (default: every core).
set -euo pipefail
trap 'echo "build: \"$BASH_COMMAND\" failed (exit $?)" >&2' ERR
cd "$(dirname "$0")/.."
bash scripts/deps.sh
. scripts/php-env.sh
php_env
[ -f Makefile ] && make distclean >/dev/null 2>&1 || true
# phpize warns about obsolete autoconf macros of its own; shown only on failure.
"$PHPIZE" >/dev/null 2>&1 || { "$PHPIZE"; exit 1; }
# shellcheck disable=SC2086 # the flags are a list of words
./configure --with-php-config="$PHP_CONFIG" --enable-quorlin ${QUORLIN_CONFIGURE_FLAGS:-} >/dev/null
make -j"${QUORLIN_JOBS:-$(nproc)}" >/dev/null
echo "built $(pwd)/modules/quorlin.so for PHP $("$PHP_CONFIG" --version) ($PHP_BIN)"
