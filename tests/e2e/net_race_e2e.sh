#!/usr/bin/env bash
# End-to-end: a network race of three real games, each on its own screen of one X server and
# with its own home and configuration folders, as three machines would be. The first hosts the
# race from its options window's context menu on a free port, the invitation is read off the
# clipboard and handed to the two others as shmyakalki:// links on the command line (the
# loopback address in place of the host's own), both join, the host starts the race, and each
# machine presses the keys of its own slot in turn until two players have crashed and the third
# has won. After every round the three race windows must show the very same pixels, and at the
# end every machine shows the same victory message and is back at its options window.
# Usage: net_race_e2e.sh <path to shmyakalki> [PNG]   (run inside xvfb-run with three screens)
# With PNG, the second machine's race window is saved there in the middle of the race.
set -euo pipefail

for tool in xdotool xclip import convert python3; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/deps --test installs it)" >&2; exit 1; }
done
export QT_QPA_PLATFORM=xcb

bin=$(realpath "$1")
picture=${2:-}
[ -z "$picture" ] || picture=$(realpath -m "$picture")
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "e2e: $*" >&2
  # With E2E_KEEP=DIR, what each screen showed and the boards compared are kept there.
  if [ -n "${E2E_KEEP:-}" ]; then
    for m in 1 2 3; do
      DISPLAY=$(screen_of "$m") import -window root "$E2E_KEEP/fail-screen$m.png" 2>/dev/null || true
    done
    cp "$work"/*.png "$work"/*.log "$E2E_KEEP/" 2>/dev/null || true
  fi
  exit 1
}

# Each machine has a screen of its own: ":N.0", ":N.1", ":N.2".
display=${DISPLAY%.*}
screen_of() { echo "$display.$(($1 - 1))"; }
DISPLAY=$(screen_of 3) xdotool getdisplaygeometry >/dev/null 2>&1 ||
  fail "the X server has no third screen (xvfb-run -s \"-screen 0 ... -screen 1 ... -screen 2 ...\")"

# The game of machine M ($1), visible windows whose title matches the pattern ($2).
windows_of() {
  DISPLAY=$(screen_of "$1") xdotool search --all --onlyvisible --pid "${pids[$1 - 1]}" \
    --name "$2" 2>/dev/null || true
}
# Waits for such a window; prints its id.
wait_window_of() {
  local id
  for _ in $(seq 1 150); do
    id=$(windows_of "$1" "$2" | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "${pids[$1 - 1]}" 2>/dev/null || fail "machine $1 ended while waiting for \"$2\""
    sleep 0.1
  done
  fail "machine $1 shows no window \"$2\""
}
wait_gone_of() {
  for _ in $(seq 1 150); do
    [ -z "$(windows_of "$1" "$2")" ] && return 0
    sleep 0.1
  done
  fail "machine $1 still shows \"$2\""
}
on() { local m=$1; shift; DISPLAY=$(screen_of "$m") xdotool "$@"; }
focus_on() { on "$1" windowfocus --sync "$2" 2>/dev/null || on "$1" windowfocus "$2" 2>/dev/null || true; }

# A machine: its own home, configuration and data folders, and its settings: the name in its
# first slot, three players (on the host), the remarks off so that only the race's own messages
# show.
start_machine() {
  local m=$1 name=$2
  shift 2
  local home="$work/machine$m"
  mkdir -p "$home/config/Quorvane/Shmyakalki" "$home/data" "$home/cache" "$home/run"
  chmod 700 "$home/run"
  printf '[settings]\r\nnum=3\r\nname1=%s\r\nadv=0\r\nsel=0\r\nmes=1\r\n\r\n' "$name" |
    iconv -f UTF-8 -t CP1251 >"$home/config/Quorvane/Shmyakalki/race.cfg"
  [ "$m" = 1 ] && printf '[players]\ncomputer2=4\ncomputer3=4\n' \
    >"$home/config/Quorvane/Shmyakalki/preferences.ini"
  (cd "$home" && DISPLAY=$(screen_of "$m") HOME="$home" XDG_CONFIG_HOME="$home/config" \
     XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" \
     exec "$bin" "$@") 2>>"$work/machine$m.log" &
  pids[$m - 1]=$!
}

title='^Quorvane® Шмякалки™2000 Professional$'
race_title='число играющих'

# ---------------------------------------------------------------- the host
start_machine 1 'Хозяин'
options=$(wait_window_of 1 "$title")
sleep 0.5
# "Включить звук" and "Включить магнитное поле" off: no sound device here, and the moves below
# go where the keys alone send them.
on 1 mousemove --window "$options" 206 278 click 1
on 1 mousemove --window "$options" 206 314 click 1
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The context menu's first entry, "Создать сетевую гонку...", asks for the port.
ask=
# A menu that did not open in time is asked for again, but only once the port's dialog has had
# time to show: a second click while it shows would answer it.
for _ in 1 2 3; do
  on 1 mousemove --window "$options" 250 20 click 3
  sleep 0.5
  on 1 key Down Return
  for _ in $(seq 1 50); do
    ask=$(windows_of 1 '^Создать сетевую гонку$' | head -n 1)
    [ -n "$ask" ] && break
    sleep 0.1
  done
  [ -n "$ask" ] && break
done
[ -n "$ask" ] || fail "the host's context menu did not offer to host a race"
focus_on 1 "$ask"
on 1 key ctrl+a
on 1 type "$port"
on 1 key Return
lobby=$(wait_window_of 1 '^Сетевая гонка$')

# The invitation, from the lobby's text box through the clipboard.
invitation=
for _ in $(seq 1 10); do
  focus_on 1 "$lobby"
  sleep 0.3
  on 1 key ctrl+a ctrl+c
  sleep 0.3
  invitation=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$invitation" ] && break
done
[[ "$invitation" =~ ^[^/]+:$port/[0-9a-f]+/[0-9a-f]+$ ]] ||
  fail "no invitation to port $port on the clipboard: \"$invitation\""
# The host names its address on the network; here everything stays on the loopback.
link="shmyakalki://127.0.0.1:${invitation#*:}"

# ---------------------------------------------------------------- two machines join
names=('Хозяин' 'Гость Два' 'Гость Три')
for m in 2 3; do
  start_machine "$m" "${names[$m - 1]}" "$link"
  dialog=$(wait_window_of "$m" '^Присоединиться к сетевой гонке$')
  # The dialog holds the invitation and the machine's first name; OK.
  for _ in 1 2 3 4 5; do
    focus_on "$m" "$dialog"
    sleep 0.3
    on "$m" key Return
    sleep 0.5
    [ -z "$(windows_of "$m" '^Присоединиться к сетевой гонке$')" ] && break
  done
  wait_window_of "$m" '^Сетевая гонка$' >/dev/null
done
grep -q "seat 2 joined" "$work/machine1.log" || { cat "$work/machine1.log" >&2; fail "the host did not see both join"; }

# "Начать гонку", the lobby's lower left button.
eval "$(on 1 getwindowgeometry --shell "$lobby")"
on 1 mousemove --window "$lobby" $((WIDTH / 4)) $((HEIGHT - 21)) click 1
races=()
for m in 1 2 3; do races[$m - 1]=$(wait_window_of "$m" "число играющих: 3, число погибших: 0"); done
sleep 1

# ---------------------------------------------------------------- the race
# The three race windows grabbed at once and compared. The room blinks the dot of the player to
# move on every machine alike, but a grab between two of its ticks sees another phase than one
# after it: the boards are grabbed together, and again when a tick came between.
grab_boards() {
  local jobs=() m
  for m in 1 2 3; do
    DISPLAY=$(screen_of "$m") import -window "${races[$m - 1]}" "$work/board$m.png" &
    jobs+=($!)
  done
  wait "${jobs[@]}"
}
board_hash() { convert "$work/board$1.png" -depth 8 rgb:- | sha256sum | cut -d' ' -f1; }
same_boards() {
  local first second third
  for _ in $(seq 1 20); do
    grab_boards
    first=$(board_hash 1)
    second=$(board_hash 2)
    third=$(board_hash 3)
    [ "$first" = "$second" ] && [ "$second" = "$third" ] && return 0
    sleep 0.3
  done
  fail "after $1 the three boards differ (pixels that differ from the first machine's: $(compare \
    -metric AE "$work/board1.png" "$work/board2.png" null: 2>&1 || true), $(compare -metric AE \
    "$work/board1.png" "$work/board3.png" null: 2>&1 || true))"
}
# Machine M presses a key of the numeric keypad for its own slot, once the race has turned to
# it (a second after the move before; a key before that is dropped).
move() {
  local m=$1 key=$2
  sleep 1.6
  focus_on "$m" "${races[$m - 1]}"
  sleep 0.2
  on "$m" key "$key"
}
# Player 1 starts in the top left corner, player 2 in the bottom right, player 3 in the bottom
# left. Two rounds spread them over the board.
same_boards "the start"
move 1 3; move 2 7; move 3 9
sleep 1.5
same_boards "the first round"
move 1 6; move 2 4; move 3 6
sleep 1.5
same_boards "the second round"
[ -z "$picture" ] || cp "$work/board2.png" "$picture"
# Players 1 and 2 turn towards the edges, player 3 coasts.
move 1 8; move 2 2; move 3 5
sleep 1.5
same_boards "the third round"
move 1 8; move 2 2; move 3 5
sleep 1.5
same_boards "the fourth round"
# Player 1 leaves the board at the top.
move 1 8
for m in 1 2 3; do races[$m - 1]=$(wait_window_of "$m" "число играющих: 2, число погибших: 1"); done
same_boards "player 1 left the board"
# Player 2 leaves it at the bottom: player 3 has won, and the race is over on every machine.
move 2 2
for m in 1 2 3; do wait_gone_of "$m" "$race_title"; wait_window_of "$m" "$title" >/dev/null; done

# Every machine shows the race's messages, the victory last and on top: the same picture.
sleep 1
for m in 1 2 3; do
  box=$(windows_of "$m" '^Shmyakalki$' | tail -n 1)
  [ -n "$box" ] || fail "machine $m shows no message of the race's end"
  DISPLAY=$(screen_of "$m") import -window "$box" "$work/end$m.png"
  convert "$work/end$m.png" -depth 8 rgb:- | sha256sum | cut -d' ' -f1 >"$work/end$m.hash"
done
cmp -s "$work/end1.hash" "$work/end2.hash" && cmp -s "$work/end2.hash" "$work/end3.hash" ||
  fail "the machines end with different messages"
for m in 1 2 3; do kill -0 "${pids[$m - 1]}" 2>/dev/null || fail "machine $m ended"; done
echo "e2e: passed"
