#!/usr/bin/env bash
# End-to-end: the race window in a real X server, first without a window manager, then under
# one (openbox). In both, Esc still asks its question after a menu was opened and closed with
# Esc. Under the window manager the window starts maximised, can be restored and maximised
# again any number of times, and its restored border is fixed: a drag on its corner leaves it
# at its restored size.
# Usage: race_window_e2e.sh <path to shmyakalki>   (run inside xvfb-run)
# Exits 77 (skipped) when openbox is missing.
set -euo pipefail

command -v openbox >/dev/null || { echo "e2e: skipped: openbox is not installed (scripts/deps installs it)"; exit 77; }
for tool in xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/deps installs it)" >&2; exit 1; }
done

bin=$(realpath "$1")
work=$(mktemp -d)
pid=""
wm=""
# The X server resets when its last client goes, and a client that connects meanwhile fails:
# one client stays connected from the first phase to the second.
xprop -root -spy >/dev/null 2>&1 &
keeper=$!
trap 'kill $pid $wm $keeper 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
# The game talks to this X server whatever platform the caller chose; its preferences and
# the window manager's go to the scratch folder.
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config"
# The game keeps fitted texts in its cache folder: the test's own, not the user's.
export XDG_CACHE_HOME="$work/cache"

fail() { echo "e2e: $*" >&2; exit 1; }
. "$(dirname "$0")/e2e_lib.sh"

# Waits until a command succeeds, for at most about five seconds.
wait_until() {
  for _ in $(seq 1 50); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

maximised() {
  local state
  state=$(xprop -id "$race" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
restored() { ! maximised; }

# "x y width height" of the window's client area on the screen.
geometry() {
  xwininfo -id "$race" | awk '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# The border widths the window manager draws: left, right, top, bottom.
extents() { xprop -id "$race" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g'; }

# A double click on the middle of the title bar, which toggles maximise.
double_click_title() {
  local x y w h l r t b
  read -r x y w h < <(geometry)
  read -r l r t b < <(extents)
  xdotool mousemove $((x + w / 2)) $((y - t / 2)) click --repeat 2 --delay 80 1
}

# What the window manager offers the restored window, and the hints that decide it.
check_offers_maximise() {
  local actions hints min max
  actions=$(xprop -id "$race" _NET_WM_ALLOWED_ACTIONS)
  hints=$(xprop -id "$race" WM_NORMAL_HINTS)
  for action in _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT _NET_WM_ACTION_MINIMIZE \
                _NET_WM_ACTION_CLOSE; do
    [[ $actions == *"$action"* ]] || fail "restored, the window manager does not offer $action: $actions / $hints"
  done
  min=$(sed -n 's/.*minimum size: //p' <<<"$hints")
  max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
  [ -z "$max" ] || [ "$max" != "$min" ] || fail "restored, the size hints pin the window: $hints"
}

title='^Quorvane® Шмякалки™2000 Professional$'

# Starts the game and a new race of two players (Enter is the options window's default
# button); sets pid, options and race.
start_race() {
  "$bin" &
  pid=$!
  options=$(wait_window "$title")
  race=""
  for _ in 1 2 3 4 5; do
    xdotool windowactivate --sync "$options" 2>/dev/null || xdotool windowfocus "$options" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 15); do
      race=$(xdotool search --onlyvisible --name 'число играющих: 2, число погибших: 0' 2>/dev/null | head -n 1 || true)
      [ -n "$race" ] && return 0
      sleep 0.1
    done
  done
  fail "no race window"
}

# "Гонка" opened with the mouse and closed with Esc. The next Esc may still leave the menu bar's
# highlight; at the latest the one after it asks whether to abandon the race, and "Да" ends it.
esc_after_menu() {
  local box=""
  xdotool windowactivate --sync "$race" 2>/dev/null || xdotool windowfocus "$race" 2>/dev/null || true
  sleep 0.3
  xdotool mousemove --window "$race" 25 9 click 1
  sleep 0.5
  xdotool key --clearmodifiers Escape
  sleep 0.5
  for _ in 1 2 3; do
    xdotool key --clearmodifiers Escape
    for _ in $(seq 1 10); do
      box=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -v -x -e "$options" | head -n 1 || true)
      [ -n "$box" ] && break 2
      sleep 0.1
    done
  done
  [ -n "$box" ] || fail "$1: after a menu closed with Esc, Esc does not ask its question"
  xdotool key --clearmodifiers Return  # "Да"
  wait_until sh -c '! xdotool search --onlyvisible --name "число играющих" >/dev/null 2>&1' ||
    fail "$1: the race window did not close after Да"
}

# Without a window manager.
start_race
esc_after_menu "without a window manager"
kill "$pid"
wait "$pid" 2>/dev/null || true

# Under openbox.
openbox --sm-disable &
wm=$!
wait_until sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  fail "openbox did not start"
start_race

wait_until maximised || fail "the race window did not start maximised: $(xprop -id "$race" _NET_WM_STATE)"

first=""
for round in 1 2; do
  double_click_title
  wait_until restored || fail "round $round: a double click on the title did not restore the window"
  sleep 0.5
  check_offers_maximise
  read -r x y w h < <(geometry)
  [ -z "$first" ] && first="$w $h"
  [ "$w $h" = "$first" ] || fail "round $round: restored to $w x $h, before to $first"

  # A drag on the bottom right corner of the border: the window keeps its restored size.
  read -r l r t b < <(extents)
  cx=$((x + w + r / 2)) cy=$((y + h + b / 2))
  xdotool mousemove "$cx" "$cy" mousedown 1
  for step in 1 2 3 4 5 6; do xdotool mousemove $((cx + 12 * step)) $((cy + 9 * step)); sleep 0.05; done
  xdotool mouseup 1
  wait_until sh -c '[ "$(xwininfo -id '"$race"' | awk "/Width:/ { w = \$2 } /Height:/ { h = \$2 } END { print w, h }")" = "'"$first"'" ]' ||
    fail "round $round: after a drag on its corner the window is $(geometry), restored it is $first"

  double_click_title
  wait_until maximised || fail "round $round: a double click on the title did not maximise the window again: $(xprop -id "$race" WM_NORMAL_HINTS _NET_WM_ALLOWED_ACTIONS)"
  read -r x y w h < <(geometry)
  [ "$w" -gt "${first% *}" ] || fail "round $round: maximised, the window is only $w pixels wide"
  sleep 0.5
done

esc_after_menu "under a window manager"

echo "e2e: passed"
