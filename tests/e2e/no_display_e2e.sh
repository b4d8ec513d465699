#!/usr/bin/env bash
# --help and --version answer where no display can be opened (a terminal over ssh, a package
# build): they print and exit 0 without ever starting the windowing system, in the language the
# game would speak.
set -uo pipefail
game=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Russian unless a row says otherwise: the caller's language and preferences stay out.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE -u LC_ALL -u LC_MESSAGES \
    LANG=C.UTF-8 XDG_RUNTIME_DIR="$out" XDG_CONFIG_HOME="$out/config" "${language[@]}" \
    "$game" "$@" >"$out/stdout" 2>"$out/stderr"
}
language=()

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

# The help in each language, chosen by the system's languages or by the preferences; the same
# words whichever way.
prefs="$out/config/Quorvane/Shmyakalki/preferences.ini"
while IFS='|' read -r name environment stored expected; do
  rm -f "$prefs"
  if [ -n "$stored" ]; then
    mkdir -p "$(dirname "$prefs")"
    printf '[ui]\nlanguage=%s\n' "$stored" >"$prefs"
  fi
  read -r -a language <<<"$environment"
  run --help
  code=$?
  [ "$code" -eq 0 ] || fail "$name: --help exited $code: $(cat "$out/stderr")"
  head -n 1 "$out/stdout" | grep -q -x -F "$expected" ||
    fail "$name: expected \"$expected\", got: $(cat "$out/stdout")"
  if [ "${expected%% *}" = Usage: ]; then
    grep -q -P '[\x{0400}-\x{04FF}]' "$out/stdout" && fail "$name: Russian left in: $(cat "$out/stdout")"
  fi
done <<'ROWS'
LANGUAGE=en|LANG=en_US.UTF-8 LANGUAGE=en||Usage: shmyakalki [options] [file.rsv]
LANG=en_US.UTF-8|LANG=en_US.UTF-8||Usage: shmyakalki [options] [file.rsv]
de before en|LANG=de_DE.UTF-8 LANGUAGE=de:en||Usage: shmyakalki [options] [file.rsv]
German only|LANG=de_DE.UTF-8||Использование: shmyakalki [параметры] [файл.rsv]
Russian|LANG=ru_RU.UTF-8||Использование: shmyakalki [параметры] [файл.rsv]
C locale|LANG=C||Использование: shmyakalki [параметры] [файл.rsv]
chosen English under C|LANG=C|en|Usage: shmyakalki [options] [file.rsv]
chosen Russian under English|LANG=en_US.UTF-8|ru|Использование: shmyakalki [параметры] [файл.rsv]
ROWS
language=()

# The check means something only where the game itself cannot start.
ulimit -c 0
run
[ $? -ne 0 ] || fail "the game started: there is a display here after all"
echo "PASS"
