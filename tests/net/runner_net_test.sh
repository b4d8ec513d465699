#!/usr/bin/env bash
# The headless runner's network scripts print their recorded transcripts, byte for byte, and
# nothing on the error stream. Usage: runner_net_test.sh RUNNER SCRIPTS_DIR NAME...
set -uo pipefail
runner=$1
dir=$2
shift 2
status=0
for name in "$@"; do
  out=$(mktemp)
  err=$(mktemp)
  "$runner" "$dir/$name.script" >"$out" 2>"$err"
  rc=$?
  if [ $rc -ne 0 ] || [ -s "$err" ] || ! cmp -s "$out" "$dir/$name.out"; then
    echo "FAIL: $name (status $rc)" >&2
    cat "$err" >&2
    diff "$dir/$name.out" "$out" | head -20 >&2
    status=1
  fi
  rm -f "$out" "$err"
done
exit $status
