#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs what is missing and builds modules/quorlin.so from scratch.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
[ -f Makefile ] && make distclean >/dev/null 2>&1 || true
# phpize warns about obsolete autoconf macros of its own; shown only on failure.
phpize >/dev/null 2>&1 || { phpize; exit 1; }
./configure --enable-quorlin >/dev/null
make -j"$(nproc)" >/dev/null
echo "built $(pwd)/modules/quorlin.so"
