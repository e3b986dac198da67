#!/bin/bash
# SPDX-License-Identifier: BSD-3-Clause
# Cheap, offline consistency checks of the packaging files:
# package.xml lists every tracked source, header, test and example file and
# carries the module's version (MAJOR.MINOR, or MAJOR.MINOR.PATCH for a patch
# release, as scripts/package-xml.php checks) and CHANGELOG.md's notes; config.m4 builds
# exactly the C/C++ sources that package.xml ships; every tracked source file
# opens with its licence line; stubs/ is what quorlin.stub.php gives; the
# manifests agree on licence, platforms and the PHP versions the matrix
# tests; composer.json is valid.
set -euo pipefail
cd "$(dirname "$0")/.."

# The file lists come from what git tracks; without git, or outside a
# checkout (an unpacked archive), say which and check nothing.
if ! command -v git >/dev/null; then
	echo "check-package: skipped: git is not installed (apt-get install git); it lists the tracked files these checks compare"
	exit 0
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
	echo "check-package: skipped: $PWD is not a git checkout (an unpacked archive?); these checks compare the files git tracks"
	exit 0
fi

php scripts/package-xml.php --check

# Sources named in config.m4 (dnl comments aside) against those in package.xml.
m4_sources="$(grep -v '^[[:space:]]*dnl' config.m4 | grep -oE '[A-Za-z0-9_./-]+\.(c|cc|cpp)\b' | sort -u)"
xml_sources="$(grep -oE 'name="[^"]+\.(c|cc|cpp)" role="src"' package.xml | sed 's/^name="\([^"]*\)".*/\1/' | sort -u)"
if [ "$m4_sources" != "$xml_sources" ]; then
	echo "check-package: config.m4 and package.xml disagree on the sources:" >&2
	diff <(echo "$m4_sources") <(echo "$xml_sources") | sed -n 's/^< /  only in config.m4: /p; s/^> /  only in package.xml: /p' >&2
	exit 1
fi

# The version is set once, in the header that defines it.
module_version="$(git ls-files -z -- '*.h' | xargs -0 sed -n 's/^#define PHP_QUORLIN_VERSION "\(.*\)"/\1/p' | head -n1)"
xml_version="$(sed -n 's:^ *<release>\([^<]*\)</release>:\1:p' package.xml | head -n1)"
changelog_version="$(sed -n 's/^## \[\([0-9][^]]*\)\].*/\1/p' CHANGELOG.md | head -n1)"
if [ "$module_version" != "$xml_version" ] || [ "$module_version" != "$changelog_version" ]; then
	echo "check-package: module version $module_version, package.xml release $xml_version, CHANGELOG.md's newest release $changelog_version" >&2
	exit 1
fi

# Every tracked source file carries the licence line near its top; a
# generated header is rewritten whole by its generator and is left out.
spdx='SPDX-License-Identifier: BSD-3-Clause'
missing=()
while IFS= read -r -d '' f; do
	case "$f" in
		*_arginfo.h) continue ;;
		*.c|*.cc|*.cpp|*.h|*.php|*.phpt|*.inc|*.sh|*.m4|*.supp|*.dict|*.neon) ;;
		*) [ "$(head -c2 "$f" | tr -d '\0')" = '#!' ] || continue ;;
	esac
	head -n5 "$f" | grep -qF "$spdx" || missing+=("$f")
done < <(git ls-files -z)
if [ ${#missing[@]} -gt 0 ]; then
	echo "check-package: no \"$spdx\" line in the first five lines of:" >&2
	printf '  %s\n' "${missing[@]}" >&2
	exit 1
fi

php scripts/gen-stubs.php --check
php scripts/check-manifests.php

if command -v composer >/dev/null; then
	bash scripts/check-composer.sh
else
	echo "check-package: composer not installed, composer.json not validated"
fi
echo "check-package: ok"
