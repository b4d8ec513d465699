#!/usr/bin/env bash
# End-to-end: the game ends promptly after "X  Выход" under a desktop with a clipboard manager.
# A race window puts the board's picture on the clipboard when it closes; at exit the manager
# fetches every format the clipboard offers, and the process lives until it has them all.
# Usage: exit_e2e.sh <path to shmyakalki> <path to clipboard_manager>   (run inside xvfb-run)
# Exits 77 (skipped) where xdotool is missing. EXIT_BOUND_MS (default 1500) bounds the time from
# the click to the end of the process.
set -euo pipefail

export QT_QPA_PLATFORM=xcb
command -v xdotool >/dev/null || { echo "e2e: xdotool is missing" >&2; exit 77; }

bin=$(realpath "$1")
manager_bin=$(realpath "$2")
work=$(mktemp -d)
pid=
manager=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$manager" ] && kill "$manager" 2>/dev/null;
      rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
# The game keeps fitted texts in its cache folder: the test's own, not the user's.
export XDG_CACHE_HOME="$work/cache"
settings_dir="$XDG_CONFIG_HOME/Quorvane/Shmyakalki"
mkdir -p "$settings_dir"

fail() { echo "e2e: $*" >&2; [ -f "$work/manager.log" ] && cat "$work/manager.log" >&2; exit 1; }
. "$(dirname "$0")/e2e_lib.sh"

"$manager_bin" "$work/manager.ready" 2>"$work/manager.log" &
manager=$!
for _ in $(seq 1 50); do [ -e "$work/manager.ready" ] && break; sleep 0.1; done
[ -e "$work/manager.ready" ] || fail "the clipboard manager did not start"

"$bin" &
pid=$!
title='^Quorvane® Шмякалки™2000 Professional$'
options=$(wait_window "$title")

# A new race of two (the default); Esc and "Да" close it, which puts its picture on the clipboard.
race=$(press_until_shown "$options" Return 'число играющих: 2')
box=$(press_until_shown "$race" Escape "$title")
press_until_gone "$box" Return 'число играющих'
options=$(wait_window "$title")
sleep 0.5

# "X  Выход": the button stands at 360, 368 pixels and is 97 x 25 pixels.
xdotool mousemove --window "$options" 408 380 click 1
clicked=$(date +%s%N)
for _ in $(seq 1 1000); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end after Выход"
ended_ms=$(( ($(date +%s%N) - clicked) / 1000000 ))
status=0
wait "$pid" || status=$?
pid=
echo "e2e: the game ended $ended_ms ms after Выход"
[ "$status" -eq 0 ] || fail "the game ended with status $status"
# The settings were written before the end.
[ -s "$settings_dir/race.cfg" ] || fail "race.cfg was not written"
# And the texts fitted to their places, for the next start.
fits="$XDG_CACHE_HOME/Quorvane/Shmyakalki/text-fits"
[ -s "$fits" ] || fail "the text fits were not written"
head -n 1 "$fits" | grep -q '^shm-text-fits 1 ' || fail "the text fits file has no header"
# The manager took the picture, so it stays on the clipboard after the game.
saved_ms=$(sed -n 's/^clipboard_manager: saved in \([0-9]*\) ms$/\1/p' "$work/manager.log")
[ -n "$saved_ms" ] || fail "the clipboard manager saved nothing"
grep -q '^clipboard_manager: image/png [1-9][0-9]* bytes$' "$work/manager.log" ||
  fail "the clipboard manager got no PNG picture"
cat "$work/manager.log" >&2
# The manager took every format the game offered in a moment (it took seconds when the picture
# came in every format Qt can write, each encoded from the full picture on request)...
# The formats offered, all together, are small: the picture once, compressed. Before, each of
# the bmp, ppm and PIXMAP forms alone was about 6 MB. This check does not depend on the load of
# the machine; the times below are generous bounds on top of it.
offered_bytes=$(sed -n 's/^clipboard_manager: .* \([0-9]*\) bytes$/\1/p' "$work/manager.log" |
  awk '{ sum += $1 } END { print sum + 0 }')
[ "$offered_bytes" -lt 1000000 ] ||
  fail "the clipboard manager had to fetch $offered_bytes bytes of the picture's formats"
[ "$saved_ms" -lt 1500 ] || fail "the clipboard manager took $saved_ms ms to save the clipboard"
# ...and the game ended promptly. The sanitizer build's leak check at exit takes its own time:
# the bound comes from the test's registration.
bound_ms=${EXIT_BOUND_MS:-1500}
[ "$ended_ms" -lt "$bound_ms" ] || fail "the game took $ended_ms ms to end after Выход"
echo "e2e: passed"
