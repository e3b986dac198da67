#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the module with clang, AddressSanitizer and UBSan into build-asan/
# (a copy of the sources, so modules/quorlin.so is left alone). The module
# expects the ASan runtime to be preloaded into php.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-14-dev
. scripts/asan-env.sh
root="$(pwd)"
b="$root/build-asan"
rm -rf "$b"; mkdir -p "$b"
# Sources only: objects of the main build in engine/ and module/ would be
# taken as up to date.
cp --parents config.m4 php_quorlin.h quorlin.stub.php quorlin_arginfo.h "$b/"
find engine module \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cp --parents -t "$b/"
cd "$b"
phpize >/dev/null
# The shared module leaves the __asan_* symbols to the preloaded runtime.
CC=clang CXX=clang++ CFLAGS="$SAN_CFLAGS" CXXFLAGS="$SAN_CFLAGS" ./configure --enable-quorlin >/dev/null
make -j"$(nproc)" >/dev/null
clang -shared -fPIC -O1 -o "$b/no_deepbind.so" "$root/scripts/no_deepbind.c" -ldl
echo "built $b/modules/quorlin.so"
