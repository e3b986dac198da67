#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs every fenced ```php block of README.md and docs/*.md, each as one
# script in a fresh php process, against the built module (built first when
# modules/quorlin.so is missing), and compares the results its comments
# state ("// => value", "// prints: text", "// throws Class: message"; see
# scripts/check-docs.php). Prints how many results it compared; fails on any
# mismatch, refused comment or failing block.
# QUORLIN_DOCS_PREPEND=path/to/bootstrap.php runs the same blocks with no
# extension loaded and that file as auto_prepend_file (the pure-PHP
# implementation). QUORLIN_DOCS_PHP_ARGS adds php options to either (the
# blocks run under php -n, with no ini file). Arguments: Markdown files
# (default README.md docs/*.md); --self-check instead runs the checker on its fixtures, where every file
# but good.md must fail.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/php-env.sh
php_env

if [ -n "${QUORLIN_DOCS_PREPEND:-}" ]; then
	[ -f "$QUORLIN_DOCS_PREPEND" ] || { echo "check-docs: QUORLIN_DOCS_PREPEND=$QUORLIN_DOCS_PREPEND is not a file" >&2; exit 1; }
	php_args="-d auto_prepend_file='$(readlink -f "$QUORLIN_DOCS_PREPEND")'"
	echo "check-docs: against $QUORLIN_DOCS_PREPEND, no extension loaded"
else
	[ -f modules/quorlin.so ] || bash scripts/build.sh
	php_args="-d extension='$PWD/modules/quorlin.so'"
fi

php_args+=" ${QUORLIN_DOCS_PHP_ARGS:-}"

if [ "${1:-}" = "--self-check" ]; then
	exec "$PHP_BIN" scripts/check-docs.php --self-check "--php-args=$php_args"
fi
if [ $# -eq 0 ]; then
	set -- README.md docs/*.md
fi
exec "$PHP_BIN" scripts/check-docs.php "--php-args=$php_args" "$@"
