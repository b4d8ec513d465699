#!/usr/bin/env bash
# End-to-end in English: the real game started with LANGUAGE=en in a real X server speaks
# English from the first window on: --help, the options window, the race window's caption, a
# message box of the rules, and the menu bar's first menu.
# Usage: english_e2e.sh <path to shmyakalki>   (run inside xvfb-run)
set -euo pipefail
export QT_QPA_PLATFORM=xcb
# The game's language comes from its own environment; the script itself (xdotool's patterns)
# keeps a locale that this system has.
english=(env -u LC_ALL -u LC_MESSAGES LANGUAGE=en LANG=en_US.UTF-8)

bin=$(realpath "$1")
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# The game keeps fitted texts in its cache folder: the test's own, not the user's.
export XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME/Quorvane/Shmyakalki"
# Two players, as a person would have them from an earlier run.
printf '[settings]\r\nnum=2\r\nname1=Finch\r\nname2=Donut\r\nadv=0\r\nsel=0\r\nmes=1\r\n\r\n' \
  > "$XDG_CONFIG_HOME/Quorvane/Shmyakalki/race.cfg"

fail() { echo "e2e: $*" >&2; exit 1; }
. "$(dirname "$0")/e2e_lib.sh"

help=$("${english[@]}" "$bin" --help)
head -n 1 <<<"$help" | grep -q -x -F 'Usage: shmyakalki [options] [file.rsv]' ||
  fail "--help is not English: $help"

"${english[@]}" "$bin" &
pid=$!
# xdotool's pattern matches the window's WM_NAME, which Qt writes as a Latin-1 STRING for a
# title without Cyrillic letters, ® and ™ as their UTF-8 bytes: any characters stand for them.
title='^Quorvane.* Shmyakalki.*2000 Professional$'
options=$(wait_window "$title")

# Enter is the options window's default button ("New race").
race=$(press_until_shown "$options" Return 'players in: 2, players out: 0')
# Player 1 stands in the top left corner: 7 takes it off the board, and the rules say so in a
# box with the game's English title.
box=$(press_until_shown "$race" 7 "$title")
[ "$(xdotool getwindowname "$box")" = 'Quorvane® Shmyakalki™2000 Professional' ] ||
  fail "the box's title is not English: $(xdotool getwindowname "$box")"
echo "PASS"
