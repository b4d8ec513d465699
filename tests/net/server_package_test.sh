#!/usr/bin/env bash
# The server's Debian package packed from this build by its own CPack configuration, as
# scripts/package packs it, and checked by scripts/check-server-package (its files, maintainer
# scripts and libraries). lintian runs in scripts/package.
# Usage: server_package_test.sh <cpack> <build folder> <check-server-package>
set -euo pipefail
cpack=$1
build=$2
check=$3
command -v dpkg-shlibdeps >/dev/null || { echo "FAIL: dpkg-shlibdeps is missing (scripts/deps --test)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && "$cpack" --config CPackServerConfig.cmake -G DEB -B "$out" >/dev/null)
"$check" "$out"/shmyakalki-server_*.deb
