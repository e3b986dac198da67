#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the module and a scalar build of it (in a temporary copy), then runs
# every scripts/differential/*.php with the module loaded; each compares the
# paths it knows of, and is told of the scalar build through
# QUORLIN_DIFF_MODULES. Arguments: seeds (default: each script's own).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
scalar_dir="$(mktemp -d)"
trap 'rm -rf "$scalar_dir"' EXIT
scalar="$(bash scripts/build-scalar.sh "$scalar_dir/src" | tail -n1)"
so="$(pwd)/modules/quorlin.so"
seeds=("${@:-}")
for script in scripts/differential/*.php; do
	for seed in "${seeds[@]}"; do
		QUORLIN_DIFF_MODULES="$scalar" php -n -d "extension=$so" "$script" $seed
	done
done
