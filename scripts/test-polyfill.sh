#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs the .phpt suite a second time with the extension absent and the
# pure-PHP polyfill (polyfill/) loaded through auto_prepend_file. Tests that
# concern only the extension skip with their reason. Ends with
# "N passed, N failed". Arguments: tests or directories (default tests/).
set -euo pipefail
trap 'echo "test-polyfill: \"$BASH_COMMAND\" failed (exit $?)" >&2' ERR
cd "$(dirname "$0")/.."
. scripts/php-env.sh
php_env
if "$PHP_BIN" -n -r 'exit(extension_loaded("quorlin") ? 0 : 1);'; then
	echo "test-polyfill: $PHP_BIN loads quorlin even with -n; the polyfill run needs it absent" >&2
	exit 1
fi
exec bash scripts/phpt-run.sh - -j"${QUORLIN_JOBS:-$(nproc)}" \
	-d "auto_prepend_file=$(pwd)/polyfill/bootstrap.php" -- "$@"
