#!/usr/bin/env bash
# scripts/deps: its list for building and playing holds what the build finds and what the game
# loads, nothing more; without root and without sudo it says what to run instead.
set -uo pipefail
root=$1
deps="$root/scripts/deps"
fail() { echo "FAIL: $*" >&2; exit 1; }

list=$("$deps" --list) || fail "scripts/deps --list failed"

# The Qt packages the CMake files of the game ask for, by component.
needed=()
components=$(grep -rhoE --include=CMakeLists.txt --include='*.cmake' \
               'find_package\(Qt6[^)]*COMPONENTS[^)]*\)' "$root/src" |
             sed -E 's/.*COMPONENTS//; s/\)//' | tr ' ' '\n' | grep -v '^$' | sort -u)
for c in $components; do
  case "$c" in
    Core|Gui|Widgets) needed+=(qt6-base-dev) ;;
    Multimedia) needed+=(qt6-multimedia-dev) ;;
    Svg|SvgWidgets) needed+=(qt6-svg-dev) ;;
    LinguistTools) needed+=(qt6-l10n-tools) ;;
    Network) needed+=(qt6-base-dev) ;;
    WebSockets) needed+=(qt6-websockets-dev) ;;
    *) fail "no package known for the Qt component $c: add it here and to scripts/deps" ;;
  esac
done
# lupdate and lrelease, which the build finds as programs.
grep -rqE --include=CMakeLists.txt --include="*.cmake" "find_program\(SHM_(LUPDATE|LRELEASE)" "$root/src" &&
  needed+=(qt6-l10n-tools)
want=$(printf '%s\n' "${needed[@]}" | sort -u)
have=$(grep -E '^qt6-.*-dev$|^qt6-l10n-tools$' <<<"$list" | sort -u)
[ "$want" = "$have" ] ||
  fail "Qt packages for building: the build needs [$(echo $want)], scripts/deps has [$(echo $have)]"
# Qt's libraries come with their -dev packages: one named on its own is not needed here.
grep -q '^libqt6' <<<"$list" && fail "a Qt library named on its own: $(grep '^libqt6' <<<"$list")"

# Not root, nothing installed, no sudo: a message with the command, no attempt to install.
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
for tool in bash env grep dirname cat; do ln -s "$(command -v "$tool")" "$fake/$tool"; done
printf '#!%s\necho 1000\n' "$(command -v bash)" >"$fake/id"
printf '#!%s\nexit 1\n' "$(command -v bash)" >"$fake/dpkg-query"
printf '#!%s\necho "apt-get was run" >&2; exit 100\n' "$(command -v bash)" >"$fake/apt-get"
chmod +x "$fake/id" "$fake/dpkg-query" "$fake/apt-get"
PATH="$fake" "$fake/bash" "$deps" >"$fake/out" 2>&1
code=$?
[ "$code" -ne 0 ] || fail "scripts/deps succeeded with nothing installed and no sudo"
grep -q 'apt-get was run' "$fake/out" && fail "scripts/deps ran apt-get without root"
grep -q 'sudo: command not found\|sudo: not found' "$fake/out" && fail "$(cat "$fake/out")"
grep -q 'as root, run:' "$fake/out" || fail "no advice in: $(cat "$fake/out")"
grep -q 'apt-get install --no-install-recommends .*qt6-base-dev' "$fake/out" ||
  fail "no command to run in: $(cat "$fake/out")"
echo PASS
