#!/usr/bin/env bash
# Runs every benchmark of the build folder given (default: build) and prints their figures:
# the composer against memcpy, Make with huge messages and idle CPU in the window, and start-up.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)

echo "== Composer: 1 MiB messages against a memcpy of the same output"
"$build/bench/composer_bench" --benchmark_min_time=0.5

echo
echo "== Command line: 8 MiB of input, gold, to /dev/null, against its floor:"
echo "   cat of a file as large as the output, to /dev/null (best of 5 runs each)"
cli="$build/src/cli/pestroslov-cli"
input=$(mktemp)
output=$(mktemp)
trap 'rm -f "$input" "$output"' EXIT
line='Hello, chat! <3 Hello, chat! <3 Hello, chat! <3 Hello, chat! <3 Hello, chat! <3'
{ yes "$line" || true; } | head -c $((8 << 20)) >"$input"
best() { # the shortest wall time of five runs of "${@:2}" reading $1, in seconds
    local t b= in=$1
    shift
    TIMEFORMAT=%R
    for _ in 1 2 3 4 5; do
        t=$( { time "$@" <"$in" >/dev/null; } 2>&1 )
        [[ -z $b ]] || awk -v t="$t" -v b="$b" 'BEGIN {exit !(t < b)}' && b=$t
    done
    echo "$b"
}
for shape in "chat lines" "one line"; do
    [[ $shape == "one line" ]] && tr '\n' ' ' <"$input" >"$output" && cp "$output" "$input"
    "$cli" <"$input" >"$output"
    cli_s=$(best "$input" "$cli")
    floor_s=$(best /dev/null cat "$output")
    awk -v s="$shape:" -v b="$(stat -c %s "$output")" -v c="$cli_s" -v f="$floor_s" 'BEGIN {
        printf "%-24s %6.0f MB out in %.3f s, floor %.3f s: ratio %.2f (target <= 1.5)\n",
               s, b / 1e6, c, f, c / f }'
done
rm -f "$input" "$output"
trap - EXIT
"$build/bench/cli_peak_memory" "$cli" 1024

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
