#!/bin/bash
# Builds fuzz/build/quorlin-fuzz: the libFuzzer harness with the engine and
# module compiled in, under ASan and UBSan, linked against Debian's embed
# SAPI (libphp8.2-embed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-14-dev libphp8.2-embed
root="$(pwd)"
out="$root/fuzz/build"
mkdir -p "$out"
san="-fsanitize=address,undefined -fno-sanitize-recover=all"
flags="-g -O1 -fno-omit-frame-pointer $san -std=c++20 -fno-exceptions -fno-rtti -Wall -Wno-unused-parameter \
 $(php-config --includes) -I$(php-config --include-dir)/sapi/embed -I$root -I$root/engine -I$root/module"
objs=(); pids=()
for src in engine/*.cpp engine/match/*.cpp module/*.cpp; do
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
