# Helpers the end-to-end scripts share; each script sources this file and defines `fail` and
# `pid` (the game's process) itself.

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

press() { xdotool key --clearmodifiers "$@"; }

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true; }

# Presses a key in a window until a new window matching the pattern shows; prints its id. A key
# pressed while a new window is still taking the focus can be lost, so it is pressed again,
# but only while nothing has answered it yet.
press_until_shown() {
  local window=$1 key=$2 pattern=$3 id
  for _ in 1 2 3 4 5; do
    focus "$window"
    sleep 0.3
    press "$key"
    for _ in $(seq 1 40); do
      # Neither the window itself nor the options window (shown behind a loaded race) answers.
      id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null |
             grep -v -x -e "$window" -e "${options:-none}" | head -n 1 || true)
      [ -n "$id" ] && { echo "$id"; return 0; }
      kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for \"$pattern\""
      sleep 0.1
    done
  done
  fail "no window \"$pattern\" after $key"
}

# Presses a key in a window until no window matches the pattern.
press_until_gone() {
  local window=$1 key=$2 pattern=$3
  for _ in 1 2 3 4 5; do
    focus "$window"
    sleep 0.3
    press "$key"
    for _ in $(seq 1 40); do
      xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
  done
  fail "window \"$pattern\" did not go away after $key"
}
