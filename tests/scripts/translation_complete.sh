#!/usr/bin/env bash
# A translation is complete: lupdate, run on a copy of the .ts file with the game's sources,
# finds every text of the sources translated and no translated text gone from them. Names every
# entry that is not.
#   translation_complete.sh LUPDATE SOURCE_LIST TS_FILE [LUPDATE OPTIONS...]
set -uo pipefail
lupdate=$1 list=$2 ts=$3
shift 3
options=()
for o in "$@"; do [ "$o" = -no-obsolete ] || options+=("$o"); done  # keep what vanished, to name it
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$ts" ] || fail "no translation file $ts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/$(basename "$ts")"
cp "$ts" "$copy"
"$lupdate" "${options[@]}" "@$list" -ts "$copy" >"$work/log" 2>&1 || fail "lupdate failed: $(cat "$work/log")"

# One line per message that is not done: its context, its state and its source text.
python3 - "$copy" >"$work/bad" <<'PY' || fail "cannot read $copy"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for context in root.iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        t = message.find("translation")
        state = "missing" if t is None else t.get("type") or ""
        text = "".join(t.itertext()) if t is not None else ""
        if message.get("numerus") == "yes" and t is not None:
            text = "".join("".join(n.itertext()) for n in t.iter("numerusform"))
        if state or not text:
            source = (message.findtext("source") or "").replace("\r", "\\r").replace("\n", "\\n")
            print(f"{name}: {state or 'empty'}: {source}")
PY
if [ -s "$work/bad" ]; then
  echo "$(wc -l <"$work/bad") entries of $(basename "$ts") are not finished" \
       "(cmake --build build --target update_translations, then translate them):" >&2
  cat "$work/bad" >&2
  exit 1
fi
echo "PASS: $(grep -c '<message' "$copy") texts translated in $(basename "$ts")"
