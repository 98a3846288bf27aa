#!/usr/bin/env bash
# Start-up time to the first painted frame and peak resident memory of the program beside
# a minimal Qt window, both from this build, under a private Xvfb. Usage: startup.sh BUILD [RUNS]
set -euo pipefail
build=$1
runs=${2:-15}
work=$(mktemp -d)
source "$(dirname "$0")/../tests/xvfb.sh"
start_xvfb
trap 'kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# One warm-up each, then the two in turn so that both see the same machine.
for probe in startup_floor startup_pestroslov; do
    STARTUP_T0_NS=$(date +%s%N) "$build/bench/$probe" >/dev/null 2>&1
done
for _ in $(seq "$runs"); do
    for probe in startup_floor startup_pestroslov; do
        STARTUP_T0_NS=$(date +%s%N) "$build/bench/$probe" 2>/dev/null >>"$work/$probe"
    done
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
floor_ms=$(cut -d' ' -f1 "$work/startup_floor" | median)
floor_kb=$(cut -d' ' -f2 "$work/startup_floor" | median)
ours_ms=$(cut -d' ' -f1 "$work/startup_pestroslov" | median)
ours_kb=$(cut -d' ' -f2 "$work/startup_pestroslov" | median)
awk -v runs="$runs" -v fm="$floor_ms" -v fk="$floor_kb" -v om="$ours_ms" -v ok="$ours_kb" 'BEGIN {
    printf "\nStart-up under Xvfb, median of %d runs (target: within 1.05 x of the floor)\n", runs
    printf "%-28s %12s %14s\n", "", "first paint", "peak RSS"
    printf "%-28s %9.1f ms %11.1f MB\n", "minimal Qt window (floor)", fm, fk / 1024
    printf "%-28s %9.1f ms %11.1f MB\n", "pestroslov", om, ok / 1024
    printf "%-28s %11.2f x %12.2f x  %s\n", "ratio", om / fm, ok / fk,
           (om / fm <= 1.05 && ok / fk <= 1.05) ? "within target" : "OVER TARGET"
}'
