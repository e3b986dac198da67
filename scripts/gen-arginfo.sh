#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Regenerates quorlin_arginfo.h from quorlin.stub.php with gen_stub.php of
# PHP 8.2, the oldest supported version, so that the header compiles on every
# newer one too. PHP_CONFIG may name the 8.2 php-config to use.
# gen_stub.php fetches PHP-Parser on first use; Debian's php-parser package
# provides it offline, so it is linked where gen_stub.php looks for it.
set -euo pipefail
trap 'echo "gen-arginfo: \"$BASH_COMMAND\" failed (exit $?)" >&2' ERR
cd "$(dirname "$0")/.."
. scripts/php-env.sh
php_env
oldest=8.2
version="$("$PHP_CONFIG" --version)"
if [ "${version%.*}" != "$oldest" ]; then
	echo "gen-arginfo: $PHP_CONFIG is PHP $version; arginfo comes from PHP $oldest's gen_stub.php (set PHP_CONFIG)" >&2
	exit 1
fi
gen_stub="$(php_build_file gen_stub.php)"
parser_dir=/usr/share/php/PhpParser
if [ ! -d "$parser_dir" ]; then
	echo "gen-arginfo: install Debian's php-parser package (apt-get install -y php-parser)" >&2
	exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$gen_stub" "$work/gen_stub.php"
parser_version="$(sed -n 's/^ *\$version = "\([0-9.]*\)";/\1/p' "$gen_stub" | head -n1)"
mkdir -p "$work/PHP-Parser-$parser_version/lib"
ln -s "$parser_dir" "$work/PHP-Parser-$parser_version/lib/PhpParser"
"$PHP_BIN" "$work/gen_stub.php" -f quorlin.stub.php
