#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs the .phpt suite against the ASan+UBSan build of the module, with the
# ASan runtime preloaded into php and USE_ZEND_ALLOC=0 so that every
# request allocation is checked. Any sanitizer report fails the run and is
# printed. Arguments: tests or directories (default tests/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/asan-build.sh
. scripts/asan-env.sh

logs="$(mktemp -d)"
wrapper="$logs/php"
trap 'rm -rf "$logs"' EXIT
san_options "$logs"
# run-tests starts the test's php through this wrapper, so that only the
# processes under test carry the runtime, not the runner itself.
cat >"$wrapper" <<WRAP
#!/bin/sh
ASAN_OPTIONS='$ASAN_OPTIONS' LSAN_OPTIONS='$LSAN_OPTIONS' UBSAN_OPTIONS='$UBSAN_OPTIONS' \
USE_ZEND_ALLOC=0 LD_PRELOAD='$(pwd)/build-asan/no_deepbind.so:$ASAN_RUNTIME' exec $(command -v php) "\$@"
WRAP
chmod +x "$wrapper"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

status=0
PHPT_PHP="$wrapper" bash scripts/phpt-run.sh "$(pwd)/build-asan/modules/quorlin.so" -j"$(nproc)" \
	-d auto_append_file="$(pwd)/scripts/collect_cycles.php" -- "$@" || status=$?
reports=("$logs"/asan.* "$logs"/ubsan.*)
for r in "${reports[@]}"; do
	[ -e "$r" ] || continue
	echo "===== sanitizer report $r"; cat "$r"
	status=1
done
[ "$status" -eq 0 ] && echo "asan: no sanitizer reports"
exit "$status"
