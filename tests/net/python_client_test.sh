#!/usr/bin/env bash
# Starts a server on the loopback with a fresh state folder and plays a race with the Python
# client written from docs/protocol.md. Usage: python_client_test.sh SERVER CLIENT.py
set -uo pipefail
server=$1
client=$2
# Debian's python3 carries python3-websockets; a python3 of its own earlier on PATH may not.
python=
for p in /usr/bin/python3 python3; do
  if "$p" -c 'import websockets' 2>/dev/null; then python=$p; break; fi
done
[ -n "$python" ] || { echo "FAIL: no python3 with the websockets library (scripts/deps --test)" >&2; exit 1; }
dir=$(mktemp -d)
"$server" --port 0 --listen 127.0.0.1 --state-dir "$dir/state" 2>"$dir/log" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
port=
for _ in $(seq 50); do
  port=$(sed -n 's/^shmyakalki-server: ws:\/\/.*:\([0-9]*\), .*/\1/p' "$dir/log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "FAIL: the server did not start" >&2; cat "$dir/log" >&2; exit 1; }
"$python" "$client" "ws://127.0.0.1:$port"
