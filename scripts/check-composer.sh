#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Validates composer.json, the PIE description of the extension, and
# stubs/composer.json, the stubs package, and polyfill/composer.json, the
# pure-PHP polyfill.
# Composer releases before php-ext support (Debian 12 ships 2.5) reject the
# php-ext key only among their publish checks, so those are left out and the
# php-ext block is checked against PIE's schema by check-php-ext.php.
set -euo pipefail
cd "$(dirname "$0")/.."
for manifest in composer.json stubs/composer.json polyfill/composer.json; do
	if ! out="$(COMPOSER_ALLOW_SUPERUSER=1 COMPOSER_DISABLE_NETWORK=1 \
		composer validate --strict --no-check-publish --no-interaction "$manifest" 2>&1)"; then
		echo "$out" >&2
		exit 1
	fi
done
echo "composer validate: ok (composer.json, stubs/composer.json, polyfill/composer.json)"
php scripts/check-php-ext.php
