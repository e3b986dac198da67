# SPDX-License-Identifier: BSD-3-Clause
# Sourced by the build and test scripts: finds the PHP to build against.
# PHP_CONFIG=/path/to/php-config picks one; otherwise php-config on PATH.
# Sets PHP_CONFIG, PHPIZE, PHP_BIN and PHP_BUILD_DIR (where phpize takes its
# build files from, run-tests.php among them). Returns non-zero with a
# message naming what is missing.

php_env_fail() {
	echo "${0##*/}: $*" >&2
	return 1
}

php_env() {
	PHP_CONFIG="${PHP_CONFIG:-$(command -v php-config || true)}"
	if [ -z "$PHP_CONFIG" ]; then
		php_env_fail "no php-config on PATH: install PHP's development files or set PHP_CONFIG=/path/to/php-config"
		return 1
	fi
	[ -x "$PHP_CONFIG" ] || { php_env_fail "PHP_CONFIG=$PHP_CONFIG is not an executable php-config"; return 1; }
	PHP_CONFIG="$(readlink -f "$PHP_CONFIG")"
	PHP_BIN="$("$PHP_CONFIG" --php-binary)"
	[ -x "$PHP_BIN" ] || { php_env_fail "$PHP_CONFIG names php binary '$PHP_BIN', which does not exist"; return 1; }
	# phpize sits beside php-config with the same suffix (Debian: php-config8.2, phpize8.2).
	local base
	base="$(basename "$PHP_CONFIG")"
	PHPIZE="$(dirname "$PHP_CONFIG")/${base/php-config/phpize}"
	[ -x "$PHPIZE" ] || { php_env_fail "no phpize beside $PHP_CONFIG (looked for $PHPIZE)"; return 1; }
	# phpize's own variable lines say where its build files are; they are
	# plain assignments in every PHP's phpize.
	PHP_BUILD_DIR="$(
		eval "$(grep -E '^(prefix|datarootdir|exec_prefix|phpdir)=' "$PHPIZE")"
		echo "${phpdir:-}"
	)"
	export PHP_CONFIG PHPIZE PHP_BIN PHP_BUILD_DIR
}

# Prints the path of one of PHP's build files (run-tests.php, gen_stub.php),
# searched where the php-config's PHP installs them.
php_build_file() {
	local name="$1" prefix extdir dir tried=()
	prefix="$("$PHP_CONFIG" --prefix)"
	extdir="$("$PHP_CONFIG" --extension-dir)"
	for dir in "$PHP_BUILD_DIR" "$prefix/lib/php/build" "$extdir/build" "$extdir/../build"; do
		[ -n "$dir" ] || continue
		tried+=("$dir")
		if [ -f "$dir/$name" ]; then
			readlink -f "$dir/$name"
			return 0
		fi
	done
	php_env_fail "$name of $PHP_CONFIG not found; looked in: ${tried[*]}"
}
