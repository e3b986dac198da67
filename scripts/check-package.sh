#!/bin/bash
# Cheap, offline consistency checks of the packaging files:
# package.xml lists every tracked source, header, test and example file;
# config.m4 builds exactly the C/C++ sources that package.xml ships;
# package.xml's release is the module's version; composer.json is valid.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
	echo "check-package: not a git checkout, skipped"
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

module_version="$(sed -n 's/^#define PHP_QUORLIN_VERSION "\(.*\)"/\1/p' php_quorlin.h)"
xml_version="$(sed -n 's:^ *<release>\([^<]*\)</release>:\1:p' package.xml | head -n1)"
if [ "$module_version" != "$xml_version" ]; then
	echo "check-package: package.xml release $xml_version, module version $module_version" >&2
	exit 1
fi

if command -v composer >/dev/null; then
	bash scripts/check-composer.sh
else
	echo "check-package: composer not installed, composer.json not validated"
fi
echo "check-package: ok"
