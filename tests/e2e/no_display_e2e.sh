#!/usr/bin/env bash
# --help and --version answer where no display can be opened (a terminal over ssh, a package
# build): they print and exit 0 without ever starting the windowing system.
set -uo pipefail
game=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$out" \
    "$game" "$@" >"$out/stdout" 2>"$out/stderr"
}

for option in --help -h --version -v; do
  run "$option"
  code=$?
  [ "$code" -eq 0 ] || fail "$option exited $code: $(cat "$out/stderr")"
  [ -s "$out/stderr" ] && fail "$option wrote to stderr: $(cat "$out/stderr")"
  case "$option" in
    --help|-h)
      grep -q 'файл.rsv' "$out/stdout" || fail "$option: no usage in: $(cat "$out/stdout")"
      # One language: no English words of the parser's own.
      grep -q -i -E 'usage|options|arguments|displays' "$out/stdout" &&
        fail "$option: not all Russian: $(cat "$out/stdout")" ;;
    *)
      grep -q -x 'shmyakalki [0-9]*\.[0-9]*' "$out/stdout" ||
        fail "$option: no version in: $(cat "$out/stdout")" ;;
  esac
done

# The check means something only where the game itself cannot start.
ulimit -c 0
run
[ $? -ne 0 ] || fail "the game started: there is a display here after all"
echo "PASS"
