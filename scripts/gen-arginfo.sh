#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Regenerates quorlin_arginfo.h from quorlin.stub.php with PHP's gen_stub.php.
# gen_stub.php fetches PHP-Parser on first use; Debian's php-parser package
# provides it offline, so it is linked where gen_stub.php looks for it.
set -euo pipefail
cd "$(dirname "$0")/.."

gen_stub="$(php-config --prefix)/lib/php/$(php-config --phpapi)/build/gen_stub.php"
[ -f "$gen_stub" ] || gen_stub="$(find /usr/lib/php -name gen_stub.php | head -n1)"
parser_dir=/usr/share/php/PhpParser
if [ ! -d "$parser_dir" ]; then
	echo "gen-arginfo: install Debian's php-parser package (apt-get install -y php-parser)" >&2
	exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$gen_stub" "$work/gen_stub.php"
version="$(sed -n 's/^ *\$version = "\([0-9.]*\)";/\1/p' "$gen_stub" | head -n1)"
mkdir -p "$work/PHP-Parser-$version/lib"
ln -s "$parser_dir" "$work/PHP-Parser-$version/lib/PhpParser"
php "$work/gen_stub.php" -f quorlin.stub.php
