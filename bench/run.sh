#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the module and runs every benchmark against it. Each figure is a
# median over BENCH_PASSES passes (default 9) and each ratio is taken in the
# same run as its baseline.
#   bash bench/run.sh             all benchmarks
#   bash bench/run.sh templates   only one of: templates template_object match values
#                                 scaling large_arrays text_shapes polyfill
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${BENCH_NO_BUILD:-}" ] || bash scripts/build.sh
so="$(pwd)/modules/quorlin.so"
php=(php -n -d "extension=$so" -d memory_limit=1G)
jit=(-d zend_extension=opcache -d opcache.enable_cli=1 -d opcache.jit=tracing -d opcache.jit_buffer_size=64M)

which="${1:-all}"
if [ "$which" = all ] || [ "$which" = templates ]; then
	"${php[@]}" bench/templates.php "opcache off"
	"${php[@]}" "${jit[@]}" bench/templates.php "opcache and tracing JIT"
fi
if [ "$which" = all ] || [ "$which" = template_object ]; then
	"${php[@]}" bench/template_object.php "opcache off"
	"${php[@]}" "${jit[@]}" bench/template_object.php "opcache and tracing JIT"
fi
if [ "$which" = all ] || [ "$which" = match ]; then
	"${php[@]}" bench/match.php "opcache off"
	"${php[@]}" "${jit[@]}" bench/match.php "opcache and tracing JIT"
fi
if [ "$which" = all ] || [ "$which" = polyfill ]; then
	# The polyfill's own rows without the extension, its matcher beside it.
	php -n -d memory_limit=1G bench/polyfill.php "opcache off"
	php -n -d memory_limit=1G "${jit[@]}" bench/polyfill.php "opcache and tracing JIT"
	"${php[@]}" bench/polyfill.php "opcache off"
	"${php[@]}" "${jit[@]}" bench/polyfill.php "opcache and tracing JIT"
fi
if [ "$which" = all ] || [ "$which" = values ]; then
	"${php[@]}" bench/values.php
fi
if [ "$which" = all ] || [ "$which" = scaling ]; then
	"${php[@]}" bench/scaling.php
fi
if [ "$which" = all ] || [ "$which" = large_arrays ]; then
	"${php[@]}" bench/large_arrays.php
fi
if [ "$which" = all ] || [ "$which" = text_shapes ]; then
	"${php[@]}" bench/text_shapes.php
fi
