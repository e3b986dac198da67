#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the extension from scratch and runs the whole .phpt suite on every
# PHP the project supports, then prints a table of rows with their result and
# time. Hosts are independent and run in parallel; chroots and source-built
# PHPs are cached in /var/cache/quorlin-matrix (QUORLIN_MATRIX_CACHE).
# Needs root (debootstrap, chroot, mounts) and Debian's mirror.
# Arguments: hosts to run (default all): host zts trixie sid i386 arm64.
# QUORLIN_MATRIX_PARALLEL overrides how many hosts run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/matrix/lib.sh

# Started longest first, so that the slowest host starts at once; shown
# in the order of the table below.
all_hosts=(arm64 zts sid trixie i386 host)
shown_hosts=(host zts trixie sid i386 arm64)
declare -A command=(
	[host]="scripts/matrix/host-local.sh"
	[zts]="scripts/matrix/host-zts.sh"
	[trixie]="scripts/matrix/host-chroot.sh trixie trixie amd64 8.4+jit"
	[sid]="scripts/matrix/host-chroot.sh sid sid amd64 8.5 8.6"
	[i386]="scripts/matrix/host-chroot.sh i386 bookworm i386 8.2"
	[arm64]="scripts/matrix/host-chroot.sh arm64 bookworm arm64 8.2"
)
declare -A rows=(
	[host]="host-8.2 host-8.2-polyfill host-8.2-jit host-8.2-scalar"
	[zts]="zts-8.2 zts-8.2-memcheck zts-8.2-docker-route zts-8.2-static"
	[trixie]="trixie-8.4 trixie-8.4-polyfill trixie-8.4-jit"
	[sid]="sid-8.5 sid-8.5-polyfill sid-8.6 sid-8.6-polyfill"
	[i386]="i386-8.2 i386-8.2-polyfill"
	[arm64]="arm64-8.2 arm64-8.2-polyfill"
)
[ ! -f scripts/differential.sh ] || rows[host]+=" host-8.2-differential"
declare -A label=(
	[host-8.2]="PHP 8.2 NTS, x86-64 (Debian 12)"
	[host-8.2-polyfill]="PHP 8.2 NTS, the suite on the pure-PHP polyfill"
	[host-8.2-jit]="PHP 8.2 NTS, opcache + tracing JIT"
	[host-8.2-scalar]="PHP 8.2 NTS, scalar build (--disable-quorlin-simd)"
	[host-8.2-differential]="PHP 8.2 NTS, scalar against vector encoder"
	[zts-8.2]="PHP 8.2 ZTS debug, shared module (source-built)"
	[zts-8.2-memcheck]="PHP 8.2 ZTS debug, valgrind memcheck"
	[zts-8.2-docker-route]="PHP 8.2 ZTS debug, the Docker images' install route (ext/quorlin, conf.d)"
	[zts-8.2-static]="PHP 8.2 ZTS debug, compiled in statically"
	[trixie-8.4]="PHP 8.4 NTS, x86-64 (Debian 13)"
	[trixie-8.4-polyfill]="PHP 8.4 NTS, the suite on the pure-PHP polyfill"
	[trixie-8.4-jit]="PHP 8.4 NTS, opcache + tracing JIT"
	[sid-8.5]="PHP 8.5 NTS, x86-64 (Debian sid)"
	[sid-8.5-polyfill]="PHP 8.5 NTS, the suite on the pure-PHP polyfill"
	[sid-8.6]="PHP 8.6 RC NTS, x86-64 (Debian experimental)"
	[sid-8.6-polyfill]="PHP 8.6 RC NTS, the suite on the pure-PHP polyfill"
	[i386-8.2]="PHP 8.2 NTS, 32-bit x86 (Debian 12 i386)"
	[i386-8.2-polyfill]="PHP 8.2 NTS, 32-bit x86, the suite on the pure-PHP polyfill"
	[arm64-8.2]="PHP 8.2 NTS, ARM64 under qemu (Debian 12 arm64)"
	[arm64-8.2-polyfill]="PHP 8.2 NTS, ARM64 under qemu, the suite on the pure-PHP polyfill"
)

if [ $# -gt 0 ]; then
	hosts=("$@")
else
	hosts=("${all_hosts[@]}")
fi
shown=()
for h in "${shown_hosts[@]}"; do
	[[ " ${hosts[*]} " == *" $h "* ]] && shown+=("$h")
done
for h in "${hosts[@]}"; do
	[ -n "${command[$h]:-}" ] || fail "unknown host '$h'; hosts: ${all_hosts[*]}"
done
[ "$(id -u)" -eq 0 ] || fail "the matrix needs root (debootstrap, chroot, mounts)"

# Two hosts at once on a small machine (each is mostly one busy process
# with short parallel builds), up to one per two cores on a larger one.
parallel="${QUORLIN_MATRIX_PARALLEL:-$(( $(nproc) / 2 ))}"
[ "$parallel" -ge 2 ] || parallel=2
[ "$parallel" -le "${#hosts[@]}" ] || parallel="${#hosts[@]}"
export MATRIX_PARALLEL="$parallel"

for tool in debootstrap flock findmnt xz; do
	command -v "$tool" >/dev/null && continue
	say "installing debootstrap"
	retry 3 apt-get install -y -q debootstrap util-linux xz-utils >/dev/null \
		|| { apt-get update -q >/dev/null && apt-get install -y -q debootstrap util-linux xz-utils >/dev/null; } \
		|| fail "cannot install debootstrap"
	break
done

mkdir -p "$MATRIX_CACHE/runs"
MATRIX_RUN="$(mktemp -d "$MATRIX_CACHE/runs/run.XXXXXX")"
export MATRIX_RUN
trap 'rm -rf --one-file-system "$MATRIX_RUN"' EXIT
say "$(nproc) cores, hosts at once: $parallel, make -j$(matrix_jobs); cache $MATRIX_CACHE; hosts: ${hosts[*]}"

t_all=$SECONDS
run_host() {
	local h="$1" t0=$SECONDS status=0
	# shellcheck disable=SC2086 # the host's command line
	MATRIX_HOST="$h" bash ${command[$h]} >"$MATRIX_RUN/host-$h.log" 2>&1 </dev/null || status=$?
	echo "$status $((SECONDS - t0))" >"$MATRIX_RUN/host-$h.done"
	say "host $h: $([ "$status" -eq 0 ] && echo pass || echo FAIL) in $((SECONDS - t0)) s"
}
for h in "${hosts[@]}"; do
	while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
	say "host $h: started"
	run_host "$h" &
done
wait

# Each host's own progress and stage times, then the logs of what failed.
failed=0
for h in "${hosts[@]}"; do
	echo "----- host $h: stages"
	grep -E '^\[' "$MATRIX_RUN/host-$h.log" || true
	read -r status secs <"$MATRIX_RUN/host-$h.done" || { status=1; secs=0; }
	if [ "$status" -ne 0 ]; then
		failed=1
		echo "----- host $h failed (exit $status); the end of its log:"
		tail -n 30 "$MATRIX_RUN/host-$h.log"
	fi
	for r in ${rows[$h]}; do
		if [ -f "$MATRIX_RUN/results/$r" ] && [ "$(cut -f2 "$MATRIX_RUN/results/$r")" != pass ]; then
			echo "----- $r failed; the end of its log:"
			tail -n 60 "$MATRIX_RUN/logs/$r.log"
		fi
	done
done

echo
echo "| host | result | time | tests |"
echo "|---|---|---|---|"
for h in "${shown[@]}"; do
	for r in ${rows[$h]}; do
		if [ -f "$MATRIX_RUN/results/$r" ]; then
			IFS=$'\t' read -r _ result secs summary <"$MATRIX_RUN/results/$r"
		else
			result=FAIL secs=0 summary="not run: host $h could not be set up"
		fi
		[ "$result" = pass ] || failed=1
		echo "| ${label[$r]} | $result | $secs s | $summary |"
	done
done
echo
for h in "${shown[@]}"; do
	read -r status secs <"$MATRIX_RUN/host-$h.done" || secs=0
	printf 'host %-7s %5s s (set-up included)\n' "$h" "$secs"
done
echo "matrix: $((SECONDS - t_all)) s on $(nproc) cores, hosts at once: $parallel; $([ "$failed" -eq 0 ] && echo "every row passed" || echo "FAILED")"
exit "$failed"
