#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs the .phpt suite under valgrind memcheck (run-tests' -m, which sets
# USE_ZEND_ALLOC=0). Any memory error or definite/indirect leak makes a
# test LEAK and the run fail; the valgrind log is printed.
# PCRE's JIT is off: valgrind cannot follow the code it generates and
# reports its reads as uninitialised.
# Arguments: tests or directories (default tests/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh valgrind
bash scripts/build.sh

export VALGRIND_OPTS="--leak-check=full --show-leak-kinds=definite,indirect \
--errors-for-leak-kinds=definite,indirect --num-callers=30 \
--suppressions=$(pwd)/scripts/memcheck.supp"
exec bash scripts/phpt-run.sh "$(pwd)/modules/quorlin.so" -m -j"${QUORLIN_JOBS:-$(nproc)}" \
	-d pcre.jit=0 -d auto_append_file="$(pwd)/scripts/collect_cycles.php" -- "$@"
