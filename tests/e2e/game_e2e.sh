#!/usr/bin/env bash
# End-to-end: the real game in a real X server, driven by xdotool like a player at the keyboard.
# Usage: game_e2e.sh <path to shmyakalki>   (run inside xvfb-run)
set -euo pipefail

# The game shows its windows in this X server, whatever Qt platform the caller exported
# (widget tests are often run with QT_QPA_PLATFORM=offscreen).
export QT_QPA_PLATFORM=xcb

bin=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; chmod -R u+w "$work"; rm -rf "$work"' EXIT

# Per-user files: the settings live in a configuration folder of the test's own, and the game
# starts in a working directory it may not write (as root the mode alone does not stop a
# write, so the folder is also checked to be empty at the end).
export XDG_CONFIG_HOME="$work/config"
# The game keeps fitted texts in its cache folder: the test's own, not the user's.
export XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/data"
settings_dir="$XDG_CONFIG_HOME/Quorvane/Shmyakalki"
mkdir -p "$settings_dir" "$work/readonly"
chmod a-w "$work/readonly"
cd "$work/readonly"

fail() { echo "e2e: $*" >&2; exit 1; }
. "$(dirname "$0")/e2e_lib.sh"

# Waits until no visible window matches the pattern.
wait_gone() {
  local pattern=$1
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window \"$pattern\" did not go away"
}

# Types a path into the file dialog and confirms it.
type_path() {
  local dialog
  dialog=$(wait_window '^Загрузка игры$')
  focus "$dialog"
  sleep 0.5
  xdotool type --delay 20 "$1"
  press Return
}

# Settings of an earlier run: three players, one renamed, the remarks off.
printf '[settings]\r\nnum=3\r\nname1=Ёжик Тестовый\r\nadv=0\r\nsel=0\r\nmes=1\r\n\r\n' |
  iconv -f UTF-8 -t CP1251 > "$settings_dir/race.cfg"

"$bin" &
pid=$!

title='^Quorvane® Шмякалки™2000 Professional$'
options=$(wait_window "$title")
# Start-up: Qt Multimedia waits until a race that may end with the victory sound begins.
if grep -q libQt6Multimedia "/proc/$pid/maps"; then fail "Qt Multimedia loaded at start-up"; fi

# Enter is the options window's default button: a new race of three players.
race=$(press_until_shown "$options" Return 'число играющих: 3, число погибших: 0')

# Player 1 stands in the top left corner: 7 takes it off the board.
box=$(press_until_shown "$race" 7 "$title")
press_until_shown "$box" Return 'число играющих: 2, число погибших: 1' >/dev/null  # "врезался!"

# The turn passes to player 2 after a second (keys before that are dropped); 8 moves it up.
sleep 2.5
focus "$race"
press 8
sleep 1

# "Гонка" > "Сохранить гонку...": the save dialog takes a name typed in.
xdotool mousemove --window "$race" 25 9 click 1
sleep 0.5
xdotool mousemove --window "$race" 60 32 click 1
type_path "$work/saved.rsv"
saved="$work/saved.rsv"
for _ in $(seq 1 50); do [ -s "$saved" ] && break; sleep 0.1; done
[ -s "$saved" ] || fail "the race was not saved"
grep -q $'^NUM=3\r$' "$saved" || fail "saved.rsv does not hold three players"
grep -q $'^N1A=0\r$' "$saved" || fail "saved.rsv does not hold the crash of player 1"
grep -q $'^N2CY=5400\r$' "$saved" || fail "saved.rsv does not hold the move of player 2"

# ---------------------------------------------------------------- steering beyond the digits
# (block of the board's steering; the lines above and below belong to the race flow)
# Player 3 (in the bottom left corner) moves up and right with the keypad's 9 (PgUp) while
# NumLock is off (an X server starts with it off), player 2 moves by a click on the middle node
# of its target frame, and Ctrl+S saves where both went.
rsv_value() { grep -a -m1 "^$2=" "$1" | tr -d '\r' | cut -d= -f2; }
before="$work/saved.rsv"
[ "$(rsv_value "$before" Curg)" = 3 ] || fail "player 3 should be to move after the save"
focus "$race"
sleep 0.3
press KP_Prior
sleep 2.5  # the turn passes to player 2
# The board's top edge in the window: the first grid line is 300 twips (20 pixels) below it.
import -window "$race" "$work/race.png"
convert "$work/race.png" -crop 1x400+10+0 +repage txt:"$work/column.txt"
grid=$(grep -i '#808080' "$work/column.txt" | head -n 1 | sed 's/^0,\([0-9]*\):.*/\1/' || true)
[ -n "$grid" ] || fail "no grid line found on the race window"
top=$((grid - 20))
cx=$(( ($(rsv_value "$before" N2CX) + $(rsv_value "$before" N2CVX)) / 15 ))
cy=$(( ($(rsv_value "$before" N2CY) + $(rsv_value "$before" N2CVY)) / 15 + top ))
xdotool mousemove --window "$race" "$cx" "$cy" click 1
sleep 2.5  # the turn passes to player 3
press_until_shown "$race" ctrl+s '^Загрузка игры$' >/dev/null
type_path "$work/steered.rsv"
steered="$work/steered.rsv"
for _ in $(seq 1 50); do [ -s "$steered" ] && break; sleep 0.1; done
[ -s "$steered" ] || fail "Ctrl+S did not save the race"
want3="$(( $(rsv_value "$before" N3CX) + $(rsv_value "$before" N3CVX) + 300 )),$((
  $(rsv_value "$before" N3CY) + $(rsv_value "$before" N3CVY) - 300 ))"
got3="$(rsv_value "$steered" N3CX),$(rsv_value "$steered" N3CY)"
[ "$got3" = "$want3" ] ||
  fail "the keypad with NumLock off did not move player 3 up and right (at $got3, want $want3)"
want2=$(( $(rsv_value "$before" N2CY) + $(rsv_value "$before" N2CVY) ))
[ "$(rsv_value "$steered" N2CY)" = "$want2" ] ||
  fail "the click did not move player 2 (N2CY $(rsv_value "$steered" N2CY), want $want2)"
[ "$(rsv_value "$steered" N2CX)" = "$(rsv_value "$before" N2CX)" ] || fail "player 2 moved sideways"
# ---------------------------------------------------------------- end of the steering block

# Esc asks whether to abandon the race; Enter answers "Да".
box=$(press_until_shown "$race" Escape "$title")
press_until_gone "$box" Return 'число играющих'
options=$(wait_window "$title")

# "Загрузить гонку..." opens the saved race again: player 1 is still out.
xdotool mousemove --window "$options" 172 380 click 1
type_path "$work/saved.rsv"
race=$(wait_window 'число играющих: 2, число погибших: 1')
box=$(press_until_shown "$race" Escape "$title")
press_until_gone "$box" Return 'число играющих'
options=$(wait_window "$title")

# "X  Выход" closes the options window, which writes the settings and ends the program.
# The button stands at 5400, 5520 twips (360, 368 pixels) and is 97 x 25 pixels.
xdotool mousemove --window "$options" 408 380 click 1
clicked=$(date +%s%N)
for _ in $(seq 1 1000); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end after Выход"
# The process ends promptly once its window has gone (it used to linger for seconds).
ended_ms=$(( ($(date +%s%N) - clicked) / 1000000 ))
[ "$ended_ms" -lt "${EXIT_BOUND_MS:-1500}" ] || fail "the game took $ended_ms ms to end after Выход"
wait "$pid" || fail "the game ended with status $?"

expected=$(mktemp)
printf '[settings]\r\nnum=3\r\nname1=Ёжик Тестовый\r\nname2=Пончик\r\nname3=Шуруп\r\nname4=Бобёр\r\nname5=Кексик\r\nname6=Ёжик\r\nname7=Чижик\r\nname8=Болтик\r\nadv=0\r\nsel=0\r\nmes=1\r\n\r\n' |
  iconv -f UTF-8 -t CP1251 > "$expected"
cfg="$settings_dir/race.cfg"
cmp "$expected" "$cfg" || { od -c "$cfg" | head -20; fail "race.cfg differs"; }
# Nothing was written to the working directory.
[ -z "$(ls -A "$work/readonly")" ] || fail "the game wrote into its working directory: $(ls -A)"
echo "e2e: passed"
