# SPDX-License-Identifier: BSD-3-Clause
# Sourced: the clang sanitizer runtime and the options shared by the ASan
# suite run and the fuzzer. Reports go to files under $SAN_LOG_DIR so that
# a run can be failed on them even when the process survives.
clang_rt_dir="$(clang -print-runtime-dir 2>/dev/null || true)"
[ -d "$clang_rt_dir" ] || clang_rt_dir="$(dirname "$(clang -print-file-name=libclang_rt.asan-x86_64.so)")"
ASAN_RUNTIME="$clang_rt_dir/libclang_rt.asan-x86_64.so"
SAN_CFLAGS="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
SAN_SUPP="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp"
san_options() { # $1: directory for report files
	export ASAN_OPTIONS="log_path=$1/asan:verify_asan_link_order=0:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
	export LSAN_OPTIONS="suppressions=$SAN_SUPP:print_suppressions=0"
	export UBSAN_OPTIONS="log_path=$1/ubsan:print_stacktrace=1:halt_on_error=1"
}
