#!/usr/bin/env bash
# The server over wss://, on the loopback, with a throwaway self-signed certificate made here:
# it refuses to start without a usable key; started with one, a client that trusts exactly that
# certificate plays a whole race (the Python client of the protocol) while plain ws:// and
# untrusting clients are refused.
# Usage: wss_test.sh SERVER CLIENT.py TLS_CONNECTIONS.py
set -uo pipefail
server=$1
client=$2
connections=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
python=
for p in /usr/bin/python3 python3; do
  if "$p" -c 'import websockets' 2>/dev/null; then python=$p; break; fi
done
[ -n "$python" ] || fail "no python3 with the websockets library (scripts/deps --test)"
command -v openssl >/dev/null || fail "openssl is missing (scripts/deps --test)"
dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }; rm -rf "$dir"' EXIT

# Certificates for 127.0.0.1 valid for a day: the server's (EC) and another one (RSA).
make_cert() {
  openssl req -x509 -nodes -days 1 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
    -newkey "$1" "${@:4}" -keyout "$2" -out "$3" 2>"$dir/openssl.log" ||
    { cat "$dir/openssl.log" >&2; fail "openssl could not make a certificate"; }
}
make_cert ec "$dir/key.pem" "$dir/cert.pem" -pkeyopt ec_paramgen_curve:prime256v1
make_cert rsa:2048 "$dir/other-key.pem" "$dir/other-cert.pem"
chmod 600 "$dir/key.pem"
mkdir "$dir/folder"
printf 'not a key\n' >"$dir/garbage.pem"

# Starts that must fail: name | arguments | what the error says.
starts=(
  "missing key|--cert $dir/cert.pem --key $dir/missing.pem|cannot read the key $dir/missing.pem"
  "key is a folder|--cert $dir/cert.pem --key $dir/folder|cannot read the key $dir/folder"
  "missing certificate|--cert $dir/missing.pem --key $dir/key.pem|cannot read the certificate $dir/missing.pem"
  "key is no PEM|--cert $dir/cert.pem --key $dir/garbage.pem|hold no PEM certificate and key"
  "certificate without key|--cert $dir/cert.pem|--cert and --key go together"
)
if [ "$(id -u)" -ne 0 ]; then
  # Permissions stop only users other than root.
  cp "$dir/key.pem" "$dir/locked.pem"
  chmod 000 "$dir/locked.pem"
  starts+=("unreadable key|--cert $dir/cert.pem --key $dir/locked.pem|cannot read the key $dir/locked.pem")
fi
for row in "${starts[@]}"; do
  IFS='|' read -r name args want <<<"$row"
  # shellcheck disable=SC2086
  timeout 20 "$server" --port 0 --listen 127.0.0.1 --state-dir "$dir/state" $args 2>"$dir/err"
  code=$?
  [ "$code" -eq 2 ] || fail "$name: exit status $code, expected 2"
  grep -qF -- "$want" "$dir/err" || fail "$name: the error does not say \"$want\": $(cat "$dir/err")"
  echo "ok: $name: $(cat "$dir/err")"
done

"$server" --port 0 --listen 127.0.0.1 --state-dir "$dir/state" --cert "$dir/cert.pem" \
  --key "$dir/key.pem" 2>"$dir/log" &
pid=$!
port=
for _ in $(seq 50); do
  port=$(sed -n 's/^shmyakalki-server: wss:\/\/127\.0\.0\.1:\([0-9]*\), .*/\1/p' "$dir/log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$dir/log" >&2; fail "the server did not start with the certificate"; }

"$python" "$connections" "$port" "$dir/cert.pem" "$dir/other-cert.pem" || fail "connections"
"$python" "$client" "wss://127.0.0.1:$port" "$dir/cert.pem" || fail "the race over wss://"
kill -0 "$pid" 2>/dev/null || fail "the server ended during the test"
