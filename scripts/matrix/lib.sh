# SPDX-License-Identifier: BSD-3-Clause
# Sourced by the matrix scripts: cache location, timed steps, retries and
# copies of the checkout.

# Chroots and source-built PHPs live here, outside any clone, so that a
# machine that keeps its files sets them up once.
MATRIX_CACHE="${QUORLIN_MATRIX_CACHE:-/var/cache/quorlin-matrix}"
MATRIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mkdir -p "$MATRIX_CACHE"

# The Debian mirror apt already uses; the chroots take their packages from it.
matrix_mirror() {
	if [ -n "${QUORLIN_MATRIX_MIRROR:-}" ]; then echo "$QUORLIN_MATRIX_MIRROR"; return; fi
	local m
	m="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null \
		| grep -oE 'https?://[^ ]+/debian/?( |$)' | head -n1 | tr -d ' ')"
	echo "${m:-http://deb.debian.org/debian}"
}

say() { echo "[${MATRIX_HOST:-matrix}] $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

# step NAME command...: runs and times one stage of a host.
step() {
	local name="$1"; shift
	local t0=$SECONDS status=0
	say "$name ..."
	"$@" || status=$?
	say "$name: $((SECONDS - t0)) s$([ "$status" -eq 0 ] || echo ", exit $status")"
	return "$status"
}

# retry N command...: for downloads, which may fail once and pass the next time.
retry() {
	local n="$1" i; shift
	for ((i = 1; i <= n; i++)); do
		"$@" && return 0
		[ "$i" -lt "$n" ] && { say "attempt $i of $n failed: $*; retrying"; sleep $((i * 5)); }
	done
	return 1
}

# copy_checkout DEST: the sources of this checkout, tracked and new files but
# no build output, into a fresh DEST; the checkout itself is never built in.
copy_checkout() {
	local dest="$1"
	rm -rf --one-file-system "$dest"
	mkdir -p "$dest"
	if git -C "$MATRIX_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
		(cd "$MATRIX_ROOT" && git ls-files -z --cached --others --exclude-standard \
			| tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$dest"
	else
		(cd "$MATRIX_ROOT" && tar --exclude=./.git -cf - .) | tar -xf - -C "$dest"
	fi
}

# Make's parallelism for one host when several run at once (at most 6).
matrix_jobs() {
	local j=$(( $(nproc) / ${MATRIX_PARALLEL:-1} ))
	[ "$j" -ge 1 ] || j=1
	[ "$j" -le 6 ] || j=6
	echo "$j"
}

# row ID command...: one row of the matrix table. The command's output goes
# to the row's log; its result, time and test summary to the results folder
# of this run ($MATRIX_RUN). A failing row's log ends up in the run's output.
row() {
	local id="$1"; shift
	local t0=$SECONDS status=0 log="$MATRIX_RUN/logs/$id.log" summary
	mkdir -p "$MATRIX_RUN/logs" "$MATRIX_RUN/results"
	say "$id ..."
	( "$@" ) >"$log" 2>&1 || status=$?
	summary="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n1 || true)"
	[ -n "$summary" ] || summary="no test summary"
	printf '%s\t%s\t%s\t%s\n' "$id" "$([ "$status" -eq 0 ] && echo pass || echo FAIL)" \
		"$((SECONDS - t0))" "$summary" >"$MATRIX_RUN/results/$id"
	say "$id: $([ "$status" -eq 0 ] && echo pass || echo "FAIL (exit $status)"), $summary, $((SECONDS - t0)) s"
	return "$status"
}
