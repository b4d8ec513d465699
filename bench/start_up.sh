#!/usr/bin/env bash
# Start-up to the first window painted: the game (built as shmyakalki_start_probe, which ends
# right after its first paint) against the bare Qt Widgets floor (start_floor), in paired runs
# under one X server. Prints the median CPU time (user + system), wall time, peak RSS and the
# number of shared libraries loaded, for each program and as a ratio to the floor.
# Usage: bench/start_up.sh [runs] [build dir] [more probe binaries to compare ...]
#   run inside an X server, e.g.  xvfb-run -a -s "-screen 0 1920x1080x24" bench/start_up.sh 31
set -euo pipefail

runs=${1:-31}
build=${2:-build}
shift $(( $# > 2 ? 2 : $# ))
# FLOOR and PROBE choose another pair: to the options window ready to take a click,
#   FLOOR=build/bin/ready_floor PROBE=build/bin/shmyakalki_ready_probe bench/start_up.sh 11
programs=("${FLOOR:-$build/bin/start_floor}" "${PROBE:-$build/bin/shmyakalki_start_probe}" "$@")
export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)
out=$(mktemp -d)
# The game's cache folder (the text fits it keeps between runs) is the session's own: the
# first run starts without it, the others as a person's later starts. COLD=1: every run
# without it, as a first start.
export XDG_CACHE_HOME
XDG_CACHE_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$out"' EXIT

for ((i = 0; i < runs; i++)); do
  for ((p = 0; p < ${#programs[@]}; p++)); do
    # One line per run: CPU seconds, wall seconds, peak RSS in KiB, libraries. The probe
    # reports its own CPU time, peak RSS and libraries at its first paint; the wall time is
    # from before the start to the end of the process.
    if [ "${COLD:-0}" = 1 ]; then rm -rf "${XDG_CACHE_HOME:?}"/*; fi
    start=$(date +%s%N)
    "${programs[p]}" 2> "$out/err" >/dev/null || true
    end=$(date +%s%N)
    read -r _ cpu rss libs first < <(grep '^probe ' "$out/err")
    echo "$cpu $(echo "($end - $start) / 1000000000" | bc -l) $rss $libs" >> "$out/$p"
    # What the program painted first, where it says (the game: its splash as a picture or
    # with its controls).
    if [ -n "${first:-}" ]; then echo "$first" > "$out/first$p"; fi
  done
done

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
printf '%-40s %9s %9s %10s %9s\n' program "CPU (s)" "wall (s)" "RSS (MiB)" libraries
declare -a cpu wall rss libs
for ((p = 0; p < ${#programs[@]}; p++)); do
  cpu[p]=$(cut -d' ' -f1 "$out/$p" | median)
  wall[p]=$(cut -d' ' -f2 "$out/$p" | median)
  rss[p]=$(cut -d' ' -f3 "$out/$p" | median)
  libs[p]=$(cut -d' ' -f4 "$out/$p" | median)
  printf '%-40s %9.3f %9.3f %10.1f %9d  %s\n' "${programs[p]}" "${cpu[p]}" "${wall[p]}" \
    "$(echo "${rss[p]} / 1024" | bc -l)" "${libs[p]}" "$(cat "$out/first$p" 2>/dev/null || true)"
done
for ((p = 1; p < ${#programs[@]}; p++)); do
  printf '%-40s %8.2fx %8.2fx %9.2fx %+9d\n' "${programs[p]} / floor" \
    "$(echo "${cpu[p]} / ${cpu[0]}" | bc -l)" "$(echo "${wall[p]} / ${wall[0]}" | bc -l)" \
    "$(echo "${rss[p]} / ${rss[0]}" | bc -l)" "$(( libs[p] - libs[0] ))"
done
echo "($runs paired runs, medians)"
