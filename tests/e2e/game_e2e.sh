#!/usr/bin/env bash
# End-to-end: the real game in a real X server, driven by xdotool like a player at the keyboard.
# Usage: game_e2e.sh <path to shmyakalki>   (run inside xvfb-run)
set -euo pipefail

bin=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

fail() { echo "e2e: $*" >&2; exit 1; }

# Waits until a visible window whose name matches the pattern exists; prints its id.
wait_window() {
  local pattern=$1 id
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for \"$pattern\""
    sleep 0.1
  done
  fail "no window \"$pattern\""
}

# Waits until no visible window matches the pattern.
wait_gone() {
  local pattern=$1
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window \"$pattern\" did not go away"
}

press() { xdotool key --clearmodifiers "$@"; }

# Settings of an earlier run: three players, one renamed, the remarks off.
printf '[settings]\r\nnum=3\r\nname1=Ёжик Тестовый\r\nadv=0\r\nsel=0\r\nmes=1\r\n\r\n' |
  iconv -f UTF-8 -t CP1251 > race.cfg

"$bin" &
pid=$!

title='^Quorvane® Шмякалки™2000 Professional$'
options=$(wait_window "$title")
xdotool windowfocus --sync "$options" 2>/dev/null || xdotool windowfocus "$options"
sleep 0.3

# Enter is the options window's default button: a new race of three players.
press Return
race=$(wait_window 'число играющих: 3, число погибших: 0')
xdotool windowfocus "$race" 2>/dev/null || true
sleep 0.5

# Player 1 (top left corner) moves diagonally; the turn passes after a second (keys pressed
# before that are dropped, so wait well beyond it).
press 3
sleep 2
# Player 2 stands in the bottom right corner: 6 takes it off the board.
press 6
box=$(wait_window "$title")
[ "$box" != "$options" ] || fail "expected a message box"
press Return                                  # "Внимание ! Игрок Пончик врезался!."
wait_window 'число играющих: 2, число погибших: 1' >/dev/null
sleep 2

# "Гонка" > "Сохранить гонку...": the save dialog takes a name typed in.
xdotool mousemove --window "$race" 25 9 click 1
sleep 0.5
xdotool mousemove --window "$race" 60 32 click 1
dialog=$(wait_window '^Загрузка игры$')
sleep 0.5
xdotool type --delay 20 "$work/saved.rsv"
press Return
for _ in $(seq 1 50); do [ -s saved.rsv ] && break; sleep 0.1; done
[ -s saved.rsv ] || fail "the race was not saved"
grep -q $'^NUM=3\r$' saved.rsv || fail "saved.rsv does not hold three players"
grep -q $'^N2A=0\r$' saved.rsv || fail "saved.rsv does not hold the crash of player 2"

# Esc asks whether to abandon the race; Enter answers "Да".
xdotool windowfocus "$race" 2>/dev/null || true
press Escape
sleep 0.5
press Return
wait_gone 'число играющих'
options=$(wait_window "$title")

# "Загрузить гонку..." opens the saved race again: player 2 is still out.
xdotool mousemove --window "$options" 172 380 click 1
wait_window '^Загрузка игры$' >/dev/null
sleep 0.5
xdotool type --delay 20 "$work/saved.rsv"
press Return
race=$(wait_window 'число играющих: 2, число погибших: 1')
xdotool windowfocus "$race" 2>/dev/null || true
sleep 0.5
press Escape
sleep 0.5
press Return
wait_gone 'число играющих'
options=$(wait_window "$title")

# "X  Выход" closes the options window, which writes the settings and ends the program.
# The button stands at 5400, 5520 twips (360, 368 pixels) and is 97 x 25 pixels.
xdotool mousemove --window "$options" 408 380 click 1
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end after Выход"
wait "$pid" || fail "the game ended with status $?"

expected=$(mktemp)
printf '[settings]\r\nnum=3\r\nname1=Ёжик Тестовый\r\nname2=Пончик\r\nname3=Шуруп\r\nname4=Бобёр\r\nname5=Кексик\r\nname6=Ёжик\r\nname7=Чижик\r\nname8=Болтик\r\nadv=0\r\nsel=0\r\nmes=1\r\n\r\n' |
  iconv -f UTF-8 -t CP1251 > "$expected"
cmp "$expected" race.cfg || { od -c race.cfg | head -20; fail "race.cfg differs"; }
echo "e2e: passed"
