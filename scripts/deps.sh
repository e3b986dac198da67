#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs the Debian packages the build needs when they are missing: the
# development files of the PHP that PHP_CONFIG (or php-config, or php, on
# PATH) names, or php8.2-dev and php8.2-cli when there is no PHP at all.
# A PHP that no Debian package owns (built from source) brings its own.
# Extra package names may be given as arguments.
set -euo pipefail

owner_version() { # file: the X.Y of the Debian phpX.Y package owning it, if any
	local pkg
	pkg="$(dpkg-query -S "$(readlink -f "$1")" 2>/dev/null | head -n1 | cut -d: -f1)" || true
	[[ "$pkg" =~ ^php([0-9]+\.[0-9]+)- ]] && echo "${BASH_REMATCH[1]}"
	return 0
}

php_pkgs=()
config="${PHP_CONFIG:-$(command -v php-config || true)}"
if [ -n "$config" ]; then
	[ -x "$config" ] || { echo "deps: PHP_CONFIG=$config is not an executable php-config" >&2; exit 1; }
	v="$(owner_version "$config")"
	[ -z "$v" ] || php_pkgs=("php$v-dev" "php$v-cli")
elif command -v php >/dev/null; then
	v="$(owner_version "$(command -v php)")"
	if [ -z "$v" ]; then
		echo "deps: $(command -v php) comes from no Debian package and has no php-config on PATH; set PHP_CONFIG=/path/to/php-config" >&2
		exit 1
	fi
	php_pkgs=("php$v-dev" "php$v-cli")
else
	php_pkgs=(php8.2-dev php8.2-cli)
fi

need=()
for pkg in "${php_pkgs[@]}" "$@"; do
	dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
# phpize's build needs a C++ compiler, which php-dev does not pull in.
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
if [ ${#need[@]} -gt 0 ]; then
	if [ "$(id -u)" -ne 0 ]; then
		echo "deps: missing packages ${need[*]}; run as root or install them" >&2
		exit 1
	fi
	export DEBIAN_FRONTEND=noninteractive
	apt-get install -y -q "${need[@]}" >/dev/null || { apt-get update -q >/dev/null && apt-get install -y -q "${need[@]}" >/dev/null; }
fi
