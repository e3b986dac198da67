#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the portable encoder alone (./configure --disable-quorlin-simd) from
# a copy of the checkout's sources in DIR, leaving the checkout's own build
# alone; prints the path of DIR/modules/quorlin.so.
# Usage: build-scalar.sh DIR
set -euo pipefail
dir="$1"
cd "$(dirname "$0")/.."
mkdir -p "$dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
	{ git ls-files -z; git ls-files -z --others --exclude-standard; } | xargs -0 cp --parents -t "$dir"
else
	# A copy without .git (the version matrix makes those): the sources,
	# not what a build left beside them.
	cp --parents config.m4 php_quorlin.h quorlin.stub.php quorlin_arginfo.h "$dir"
	find engine module \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cp --parents -t "$dir"
	cp -r tests "$dir"
fi
cd "$dir"
phpize >/dev/null 2>&1 || { phpize; exit 1; }
./configure --enable-quorlin --disable-quorlin-simd >/dev/null
jobs="$(nproc)"; [ "$jobs" -gt 6 ] && jobs=6
make -j"$jobs" >/dev/null
php -n -d "extension=$dir/modules/quorlin.so" --ri quorlin | grep -q 'vector code => none' \
	|| { echo "build-scalar: $dir/modules/quorlin.so has vector code" >&2; exit 1; }
echo "$dir/modules/quorlin.so"
