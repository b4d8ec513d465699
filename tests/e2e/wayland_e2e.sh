#!/usr/bin/env bash
# End-to-end under Wayland: the real game as a native Wayland client of weston's headless
# backend (no X server anywhere), with keys pressed by a small weston module (weston_robot.c).
# Enter starts a race of three from the options window, 7 takes player 1 off the board, and the
# race window's title counts the player out. Exits 77 (skipped) where weston cannot start or
# Qt has no Wayland platform plugin.
# Usage: wayland_e2e.sh <path to shmyakalki> <path to weston_robot.so>
set -uo pipefail

bin=$(realpath "$1")
robot=$(realpath "$2")
skip() { echo "e2e: skipped: $*"; exit 77; }
fail() { echo "e2e: $*" >&2; [ -s "$work/weston.log" ] && tail -n 20 "$work/weston.log" >&2; exit 1; }

command -v weston >/dev/null || skip "no weston here (Debian's weston package)"
work=$(mktemp -d)
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null
  [ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Nothing of X: the game must find its display through Wayland alone.
unset DISPLAY
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# The game keeps fitted texts in its cache folder: the test's own, not the user's.
export XDG_CACHE_HOME="$work/cache"
export SHM_ROBOT_FIFO="$work/robot" SHM_ROBOT_OUT="$work/windows"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Quorvane/Shmyakalki"
chmod 700 "$XDG_RUNTIME_DIR"
mkfifo "$SHM_ROBOT_FIFO"
socket=shm-e2e

weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
  --width=1280 --height=1024 --modules="$robot" >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 1 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
  skip "weston's headless backend did not start: $(tail -n 3 "$work/weston.log" | tr '\n' ' ')"
fi

# Three players, so that one out leaves a race going.
printf '[settings]\r\nnum=3\r\nadv=0\r\nsel=0\r\nmes=0\r\n\r\n' \
  >"$XDG_CONFIG_HOME/Quorvane/Shmyakalki/race.cfg"

QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" "$bin" >"$work/game.log" 2>&1 &
game=$!

windows() {
  rm -f "$SHM_ROBOT_OUT"
  echo windows >"$SHM_ROBOT_FIFO"
  for _ in $(seq 1 20); do [ -e "$SHM_ROBOT_OUT" ] && break; sleep 0.05; done
  cat "$SHM_ROBOT_OUT" 2>/dev/null
}
# Waits until a window whose title matches the pattern is mapped.
wait_title() {
  for _ in $(seq 1 100); do
    windows | grep -q -x -e "$1" && return 0
    if ! kill -0 "$game" 2>/dev/null; then
      grep -q 'Could not find the Qt platform plugin "wayland"\|no Qt platform plugin could be' \
        "$work/game.log" && skip "Qt has no Wayland platform plugin here (qt6-wayland)"
      fail "the game ended while waiting for \"$1\": $(cat "$work/game.log")"
    fi
    sleep 0.1
  done
  fail "no window \"$1\"; the windows: $(windows | tr '\n' '|')"
}
# Presses a key (evdev code) until a window matching the pattern is mapped: a key pressed
# while a new window is still taking the focus can be lost.
press_until() {
  for _ in 1 2 3 4 5; do
    echo "key $1" >"$SHM_ROBOT_FIFO"
    for _ in $(seq 1 30); do
      windows | grep -q -x -e "$2" && return 0
      sleep 0.1
    done
  done
  fail "no window \"$2\" after key $1; the windows: $(windows | tr '\n' '|')"
}
readonly KEY_ENTER=28 KEY_7=8 KEY_ESC=1

title='Quorvane® Шмякалки™2000 Professional'
wait_title "$title"
# Native: the game is a Wayland client of this compositor, and Qt says it runs on wayland.
[ -r "/proc/$game/maps" ] && grep -q 'libqwayland\|libQt6WaylandClient' "/proc/$game/maps" ||
  fail "the game did not load Qt's Wayland client"

# Enter is the options window's default button: a new race of three players.
press_until $KEY_ENTER "$title - число играющих: 3, число погибших: 0"
# Player 1 stands in the top left corner: 7 takes it off the board, and the message says so.
sleep 0.5
press_until $KEY_7 "$title"
press_until $KEY_ENTER "$title - число играющих: 2, число погибших: 1"

# Esc asks whether to abandon the race; Enter answers "Да" and the race window goes.
sleep 0.5
press_until $KEY_ESC "$title"
for _ in 1 2 3 4 5; do
  echo "key $KEY_ENTER" >"$SHM_ROBOT_FIFO"
  for _ in $(seq 1 30); do
    windows | grep -q 'число играющих' || break 2
    sleep 0.1
  done
done
windows | grep -q 'число играющих' && fail "the race window stayed after Esc and Да"
wait_title "$title"
kill -0 "$game" 2>/dev/null || fail "the game ended"
echo "e2e: passed"
