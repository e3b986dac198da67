#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the module and runs the .phpt suite against it, for the PHP that
# PHP_CONFIG (or php-config on PATH) names.
# Ends with "N passed, N failed"; exits non-zero on any failure or when no
# test ran, always with a message. Arguments: tests or directories
# (default tests/).
set -euo pipefail
trap 'echo "test: \"$BASH_COMMAND\" failed (exit $?)" >&2' ERR
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/check-package.sh
exec bash scripts/phpt-run.sh "$(pwd)/modules/quorlin.so" -j"${QUORLIN_JOBS:-$(nproc)}" -- "$@"
