# SPDX-License-Identifier: BSD-3-Clause
# Sourced: Debian chroots made with debootstrap, cached under
# $MATRIX_CACHE/chroots and rebuilt when missing or broken.
# /proc, /dev and /sys are mounted only while the chroot is used and are
# unmounted on exit, also when a step fails.

CHROOT_MOUNTED=()

chroot_umount_all() { # root: everything mounted below it, innermost first
	local root="$1" m
	while read -r m; do
		[ -n "$m" ] || continue
		umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || say "cannot unmount $m"
	done < <(findmnt -rn -o TARGET | grep -F "$root/" | sort -r)
}

chroot_cleanup() {
	local root
	for root in "${CHROOT_MOUNTED[@]}"; do chroot_umount_all "$root"; done
	CHROOT_MOUNTED=()
}
trap chroot_cleanup EXIT
trap 'exit 130' INT TERM

chroot_mount() { # root
	local root="$1"
	chroot_umount_all "$root"
	CHROOT_MOUNTED+=("$root")
	mount -t proc proc "$root/proc"
	mount --bind /dev "$root/dev"
	mount --bind /dev/pts "$root/dev/pts"
	mount --bind /sys "$root/sys"
	cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

# in_chroot root command...: a clean environment; extra variables go first as NAME=value.
in_chroot() {
	local root="$1"; shift
	chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
		HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# Foreign architectures run through qemu-user-static and binfmt_misc.
binfmt_ready() { # debian arch
	local arch="$1" qemu
	case "$arch" in
		amd64|i386) return 0 ;;
		arm64) qemu=qemu-aarch64 ;;
		*) qemu="qemu-$arch" ;;
	esac
	if [ ! -x "/usr/bin/$qemu-static" ] || ! command -v update-binfmts >/dev/null; then
		retry 3 apt-get install -y -q qemu-user-static binfmt-support >/dev/null \
			|| { apt-get update -q >/dev/null; apt-get install -y -q qemu-user-static binfmt-support >/dev/null; } \
			|| { say "cannot install qemu-user-static"; return 1; }
	fi
	mountpoint -q /proc/sys/fs/binfmt_misc || mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc \
		|| { say "cannot mount binfmt_misc"; return 1; }
	update-binfmts --enable "$qemu" >/dev/null 2>&1 || true
	grep -qx enabled "/proc/sys/fs/binfmt_misc/$qemu" 2>/dev/null \
		|| { say "binfmt_misc has no enabled $qemu entry"; return 1; }
}

# ensure_chroot NAME SUITE ARCH CHECK PACKAGES...: sets CHROOT_ROOT to its root.
# SUITE sid also gets experimental. CHECK is a command run inside to tell
# a working chroot from a broken one.
ensure_chroot() {
	local name="$1" suite="$2" arch="$3" check="$4"; shift 4
	local root="$MATRIX_CACHE/chroots/$name" mirror stamp want
	mirror="$(matrix_mirror)"
	want="$suite $arch $* | $mirror"
	stamp="$root/.quorlin-matrix-ready"
	mkdir -p "$MATRIX_CACHE/chroots"
	binfmt_ready "$arch" || { say "$name: $arch binaries cannot run here"; return 1; }
	exec 9>"$MATRIX_CACHE/chroots/$name.lock"
	flock 9
	if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && in_chroot "$root" sh -c "$check" >/dev/null 2>&1; then
		say "$name: cached chroot $root"
		exec 9>&-
		CHROOT_ROOT="$root"
		return 0
	fi
	say "$name: making a $suite $arch chroot in $root"
	chroot_umount_all "$root"
	rm -rf --one-file-system "$root"
	local t0=$SECONDS
	if ! retry 3 bootstrap "$suite" "$arch" "$root" "$mirror"; then
		say "$name: debootstrap of $suite/$arch from $mirror failed; its log: $root/debootstrap/debootstrap.log"
		tail -n 20 "$root/debootstrap/debootstrap.log" >&2 2>/dev/null || true
		return 1
	fi
	say "$name: bootstrap $((SECONDS - t0)) s"
	{
		echo "deb $mirror $suite main"
		[ "$suite" != sid ] || echo "deb $mirror experimental main"
	} >"$root/etc/apt/sources.list"
	# The mirror may serve fixed snapshots whose Release files have expired.
	echo 'Acquire::Check-Valid-Until "false"; Acquire::Retries "3";' >"$root/etc/apt/apt.conf.d/90quorlin-matrix"
	t0=$SECONDS
	chroot_mount "$root"
	local log="$root/.quorlin-matrix-apt.log"
	if ! retry 3 in_chroot "$root" sh -c "apt-get update -q && apt-get install -y -q --no-install-recommends $*" >"$log" 2>&1; then
		tail -n 30 "$log" >&2
		say "$name: installing $* in the chroot failed"
		return 1
	fi
	chroot_umount_all "$root"
	if ! in_chroot "$root" sh -c "$check" >"$log" 2>&1; then
		cat "$log" >&2
		say "$name: the new chroot fails its check: $check"
		return 1
	fi
	in_chroot "$root" apt-get clean
	echo "$want" >"$stamp"
	say "$name: packages $((SECONDS - t0)) s"
	exec 9>&-
	CHROOT_ROOT="$root"
}

bootstrap() { # suite arch root mirror
	local suite="$1" arch="$2" root="$3" mirror="$4"
	rm -rf --one-file-system "$root"
	mkdir -p "$root"
	debootstrap --variant=minbase --arch="$arch" "$suite" "$root" "$mirror" >/dev/null 2>&1
}
