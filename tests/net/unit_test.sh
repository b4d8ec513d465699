#!/usr/bin/env bash
# The server's systemd unit passes systemd-analyze verify (with the program where the build put
# it) and asks for what it promises: its own dynamic user, a state folder, a read-only system.
set -uo pipefail
unit=$1
server=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v systemd-analyze >/dev/null || fail "systemd-analyze is missing (scripts/deps --package)"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed "s|/usr/bin/shmyakalki-server|$server|" "$unit" >"$dir/shmyakalki-server.service"
systemd-analyze verify "$dir/shmyakalki-server.service" || fail "systemd-analyze verify"
for line in DynamicUser=yes StateDirectory=shmyakalki-server ProtectSystem=strict \
            'Environment=SHMYAKALKI_PORT=7797'; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
grep -q -- '--state-dir ${STATE_DIRECTORY}' "$unit" || fail "the unit does not pass its state folder"
