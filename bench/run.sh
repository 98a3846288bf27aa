#!/usr/bin/env bash
# Runs every benchmark of the build folder given (default: build) and prints their figures:
# the composer against memcpy, Make with messages of every size, a 5 MB message of chat text,
# idle CPU and resident memory over many Makes in the window, and start-up.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)

echo "== Composer: 1 MiB messages against a memcpy of the same output"
"$build/bench/composer_bench" --benchmark_min_time=0.5

echo
echo "== Command line, every scheme, to /dev/null, against its floor: cat of a file as large"
echo "   as the output (best of 5 runs each); 4 MiB of ASCII chat lines, of the same as one"
echo "   line, and of mixed chat text (Russian and English words, about one emoji in eight)"
cli="$build/src/cli/pestroslov-cli"
input=$(mktemp)
output=$(mktemp)
trap 'rm -f "$input" "$output"' EXIT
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
line='Hello, chat! <3 Hello, chat! <3 Hello, chat! <3 Hello, chat! <3 Hello, chat! <3'
printf '%-12s %-8s %8s %8s %8s %8s  %s\n' text scheme "MB out" "cli s" "floor s" ratio "vs gold"
for text in ascii "ascii line" chat; do
    case $text in
    ascii) { yes "$line" || true; } | head -c $((4 << 20)) >"$input" ;;
    "ascii line") tr '\n' ' ' <"$input" >"$output" && cp "$output" "$input" ;;
    chat) "$build/bench/chat_text" 4 >"$input" ;;
    esac
    gold=
    for scheme in gold silver pink green random own tags; do
        args=(-s "$scheme")
        [[ $scheme == random ]] && args+=(--seed 1)
        [[ $scheme == own ]] && args=(--colors '#FF8000,#FF3399,#6633FF')
        "$cli" "${args[@]}" <"$input" >"$output"
        cli_s=$(best "$input" "$cli" "${args[@]}")
        floor_s=$(best /dev/null cat "$output")
        [[ -n $gold ]] || gold=$cli_s
        awk -v t="$text" -v s="$scheme" -v b="$(stat -c %s "$output")" -v c="$cli_s" \
            -v f="$floor_s" -v g="$gold" 'BEGIN {
            printf "%-12s %-8s %8.0f %8.3f %8.3f %8.2f  %.2f\n", t, s, b / 1e6, c, f, c / f, c / g }'
    done
done
echo "   targets: gold <= 1.5x its floor on chat text (<= 1.2x on ASCII); every colour"
echo "   scheme within 1.2x of gold"

echo
echo "== Command line, every markup against the HTML line: 4 MiB of chat text, gold, to"
echo "   /dev/null; 7 paired runs (HTML, then the markup), the median of each and of the ratios"
paired() { # prints the medians of HTML's time, the markup's, and of their ratios
    local html_t markup_t
    TIMEFORMAT=%R
    local runs
    runs=$(for _ in 1 2 3 4 5 6 7; do
        html_t=$( { time "$cli" <"$input" >/dev/null; } 2>&1 )
        markup_t=$( { time "$cli" "$@" <"$input" >/dev/null; } 2>&1 )
        awk -v h="$html_t" -v m="$markup_t" 'BEGIN { print h, m, m / h }'
    done)
    median() { sort -n | sed -n 4p; }
    printf '%8.3f %8.3f %8.2f' "$(cut -d' ' -f1 <<<"$runs" | median)" \
        "$(cut -d' ' -f2 <<<"$runs" | median)" "$(cut -d' ' -f3 <<<"$runs" | median)"
}
printf '%-12s %8s %8s %8s %8s\n' markup "MB out" "html s" "it s" ratio
for markup in css bbcode minimessage ampersand spigot section irc irc99 ansi ansi256 json template; do
    args=(-f "$markup")
    [[ $markup == template ]] && args=(--element '[c=#{hex}]{c}[/c]')
    "$cli" "${args[@]}" <"$input" >"$output"
    printf '%-12s %8.0f %s\n' "$markup" "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { print b / 1e6 }')" \
        "$(paired "${args[@]}")"
done
echo "   target: no markup more than 1.2x the HTML line's time"
rm -f "$input" "$output"
trap - EXIT
echo "   peak resident memory: streamed, target <= 64 MiB; a message kept whole (own colours, a"
echo "   limit), target <= twice the message (64 MiB in: <= 128 MiB; a limit is at most"
echo "   10,000,000, so a 64 MiB message is refused once past it and 8 MiB ones are written)"
"$build/bench/cli_peak_memory" "$cli" 1024
for text in ascii cyrillic emoji invalid; do
    "$build/bench/cli_peak_memory" "$cli" 64 "$text" --colors '#FF8000,#FF3399,#6633FF'
    "$build/bench/cli_peak_memory" "$cli" 64 "$text" --limit 10000000 --count bytes
    "$build/bench/cli_peak_memory" "$cli" 8 "$text" --limit 10000000
done
for markup in css bbcode minimessage ampersand spigot section irc irc99 ansi ansi256 json template; do
    args=(-f "$markup")
    [[ $markup == template ]] && args=(--element '[c=#{hex}]{c}[/c]')
    "$build/bench/cli_peak_memory" "$cli" 64 chat "${args[@]}" --colors '#FF8000,#FF3399,#6633FF'
    "$build/bench/cli_peak_memory" "$cli" 8 chat "${args[@]}" --limit 10000000
done

echo
echo "== Make, a 5 MB message of chat text, the idle window and memory over a day, under Xvfb"
source "$here/../tests/xvfb.sh"
start_xvfb
trap 'kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null' EXIT
QT_QPA_PLATFORM=xcb "$build/bench/make_bench" 2>/dev/null
kill "$XVFB_PID" 2>/dev/null
wait 2>/dev/null || true
trap - EXIT

echo
echo "== Start-up"
"$here/startup.sh" "$build"
