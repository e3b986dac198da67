#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the module and runs the .phpt suite against it.
# Ends with "N passed, N failed"; exits non-zero on any failure or when no
# test ran. Arguments: tests or directories (default tests/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/check-package.sh
exec bash scripts/phpt-run.sh "$(pwd)/modules/quorlin.so" -j"$(nproc)" -- "$@"
