#!/usr/bin/env bash
# The network play module takes from the program that loads it every symbol its own libraries
# do not give it: each of them must be among the program's exported symbols, or the module
# would not load and the game would have no network races.
# Usage: module_symbols.sh <libshm_netgame.so> <program>
set -euo pipefail
module=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Needed: the module's undefined symbols (weak ones may stay undefined).
nm -D --undefined-only "$module" | awk '$1 == "U" {sub(/@.*/, "", $2); print $2}' | sort -u \
  > "$work/needed"
[ -s "$work/needed" ] || { echo "no undefined symbols read from $module"; exit 1; }
# Given: the program's exported symbols and those of the libraries the module needs.
{
  nm -D --defined-only "$program" | awk '{sub(/@.*/, "", $3); print $3}'
  ldd "$module" | awk '$3 ~ /^\// {print $3}' | while read -r library; do
    nm -D --defined-only "$library" | awk '{sub(/@.*/, "", $3); print $3}'
  done
} | sort -u > "$work/given"

missing=$(comm -23 "$work/needed" "$work/given")
if [ -n "$missing" ]; then
  echo "$program lacks symbols the network play module needs:"
  echo "$missing" | c++filt
  exit 1
fi
# And the program itself does not load the network libraries at its start.
if ldd "$program" | grep -E 'libQt6(Network|WebSockets)'; then
  echo "$program is linked with the network libraries"
  exit 1
fi
echo "all $(wc -l < "$work/needed") symbols the module needs are there"
