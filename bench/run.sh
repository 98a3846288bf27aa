#!/usr/bin/env bash
# Runs every benchmark of the build folder given (default: build) and prints their figures:
# the composer against memcpy, Make with huge messages and idle CPU in the window, and start-up.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)

echo "== Composer: 1 MiB messages against a memcpy of the same output"
"$build/bench/composer_bench" --benchmark_min_time=0.5

echo
echo "== Command line: 8 MiB of input, gold, to /dev/null"
input=$(mktemp)
line='Hello, chat! <3 Hello, chat! <3 Hello, chat! <3 Hello, chat! <3 Hello, chat! <3'
{ yes "$line" || true; } | head -c $((8 << 20)) >"$input"
TIMEFORMAT='%R s'
for shape in "short lines" "one line"; do
    [[ $shape == "one line" ]] && tr '\n' ' ' <"$input" >"$input.one" && mv "$input.one" "$input"
    bytes=$("$build/src/cli/pestroslov-cli" <"$input" | wc -c)
    seconds=$( { time "$build/src/cli/pestroslov-cli" <"$input" >/dev/null; } 2>&1 )
    printf '%-24s %6.0f MB out in %s\n' "$shape:" "$(awk -v b="$bytes" 'BEGIN {print b / 1e6}')" "$seconds"
done
rm -f "$input"

echo
echo "== Make with huge messages, and the idle window with a 5 MB message, under Xvfb"
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb "$build/bench/make_bench" 2>/dev/null

echo
echo "== Start-up"
"$here/startup.sh" "$build"
