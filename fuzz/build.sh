#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds fuzz/build/quorlin-fuzz: the libFuzzer harness with the engine and
# module compiled in, under ASan and UBSan, linked against Debian's embed
# SAPI (libphp8.2-embed). With the argument "memory" it builds
# fuzz/build-memory/quorlin-fuzz instead: no sanitizer, Zend's own
# allocator, and every call checked against its memory bound. Both count
# the matcher's work (QUORLIN_MATCH_METER) and check it against its bound.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-14-dev libphp8.2-embed
root="$(pwd)"
mode="${1:-sanitizers}"
if [ "$mode" = memory ]; then
	out="$root/fuzz/build-memory"
	san=""
	opt="-O2 -DQF_MEMORY_BOUND -DQUORLIN_MATCH_METER"
else
	out="$root/fuzz/build"
	san="-fsanitize=address,undefined -fno-sanitize-recover=all"
	opt="-O1 -DQUORLIN_MATCH_METER"
fi
mkdir -p "$out"
flags="-g $opt -fno-omit-frame-pointer $san -std=c++20 -fno-exceptions -fno-rtti -Wall -Wno-unused-parameter \
 $(php-config --includes) -I$(php-config --include-dir)/sapi/embed -I$root -I$root/engine -I$root/module"
objs=(); pids=()
for src in $(find engine module -name '*.cpp' | sort); do
	o="$out/$(echo "${src%.cpp}" | tr / _).o"
	clang++ $flags -fsanitize=fuzzer-no-link -c "$src" -o "$o" &
	objs+=("$o"); pids+=($!)
done
for src in fuzz/*.cpp; do
	o="$out/fuzz_$(basename "${src%.cpp}").o"
	clang++ $flags -c "$src" -o "$o" &
	objs+=("$o"); pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
libdir="$(dirname "$(find /usr/lib -name 'libphp8.2.so' | head -n1)")"
clang++ $san -fsanitize=fuzzer "${objs[@]}" -L"$libdir" -lphp8.2 -Wl,-rpath,"$libdir" -o "$out/quorlin-fuzz"
echo "built $out/quorlin-fuzz"
