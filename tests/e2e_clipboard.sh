#!/usr/bin/env bash
# End to end on a real X server: type a message into the window, press "Есть!" and read
# the system clipboard from another client. Usage: e2e_clipboard.sh PESTROSLOV PESTROSLOV-CLI
set -euo pipefail
app=$1
cli=$2
message='Привет, мир! Hi <3'

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$(dirname "$0")/xvfb.sh"
start_xvfb
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null || true; }

# Another client owns the clipboard first; Make must take it over.
printf 'held by another client' | xclip -i -selection clipboard >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ "$(clipboard)" == 'held by another client' ]] && break; sleep 0.1; done
[[ "$(clipboard)" == 'held by another client' ]] || fail "could not set the clipboard first"

"$app" >"$work/app.log" 2>&1 &
pids+=($!)
wid=$(timeout 20 xdotool search --sync --onlyvisible --name 'Пестрослов') || fail "no window"
wid=${wid%%$'\n'*}
xdotool windowfocus --sync "$wid"
sleep 0.5
printf '%s\r\n' "$("$cli" -- "$message")" >"$work/expected"

# xdotool types Cyrillic by remapping a spare key code per letter, and now and then a letter
# is lost in that remapping (not in the program); so a try whose line differs is typed again.
# After each Make the message field is empty and focused, ready for the next try.
for try in 1 2 3; do
    # At start the greeting is selected, so typing replaces it.
    xdotool type --delay 50 "$message"
    sleep 0.3
    # "Есть!" is at 400,36 and 57 x 25 in the window.
    xdotool mousemove --window "$wid" 428 48 click 1
    for _ in $(seq 30); do
        timeout 5 xclip -o -selection clipboard >"$work/actual" 2>/dev/null || true
        cmp -s "$work/expected" "$work/actual" && break 2
        sleep 0.1
    done
    echo "try $try: the clipboard holds $(od -c "$work/actual" | head -5)" >&2
done
if ! cmp -s "$work/expected" "$work/actual"; then
    echo "expected:"; od -c "$work/expected" | head -20
    fail "the clipboard does not hold the composed line and CR LF"
fi
echo "PASS: the clipboard holds the line for '$message' and CR LF ($(wc -c <"$work/actual") bytes)"

# Own colours within the chat's limit, as a user who saved them before starts the program:
# "Свои" chosen, Make, and the clipboard holds the gradient line, no longer than the limit.
kill "${pids[-1]}" 2>/dev/null || true
mkdir -p "$work/config/pestroslov"
printf '[Colours]\nStops=#FF8000, #FF3399, #6633FF\n[Chat]\nLimit=400\nCount=utf16\n' \
    >"$work/config/pestroslov/pestroslov.conf"
own_message='Hello, chat! Colours of our own, within the limit'
XDG_CONFIG_HOME=$work/config "$app" >"$work/app2.log" 2>&1 &
pids+=($!)
# The window of the program started last, once it shows.
last_window() {
    local found=
    for _ in $(seq 200); do
        found=$(xdotool search --onlyvisible --pid "${pids[-1]}" --name 'Пестрослов' 2>/dev/null) &&
            break
        sleep 0.1
    done
    echo "${found%%$'\n'*}"
}
wid=$(last_window)
[[ -n $wid ]] || fail "no window with own colours: $(cat "$work/app2.log")"
xdotool windowfocus --sync "$wid"
sleep 0.5
# "Свои" is at 152,38 in the window; the colours are saved, so no dialog comes.
xdotool mousemove --window "$wid" 160 46 click 1
sleep 0.3
xdotool mousemove --window "$wid" 260 20 click 1 key ctrl+a
xdotool type --delay 20 "$own_message"
sleep 0.3
xdotool mousemove --window "$wid" 428 48 click 1
printf '%s\r\n' "$("$cli" --colors '#FF8000,#FF3399,#6633FF' --limit 400 -- "$own_message")" \
    >"$work/expected-own"
for _ in $(seq 50); do
    timeout 5 xclip -o -selection clipboard >"$work/actual-own" 2>/dev/null || true
    cmp -s "$work/expected-own" "$work/actual-own" && break
    sleep 0.1
done
if ! cmp -s "$work/expected-own" "$work/actual-own"; then
    echo "expected: $(cat "$work/expected-own")" >&2
    echo "actual:   $(cat "$work/actual-own")" >&2
    fail "the clipboard does not hold the own colours' line within the limit"
fi
length=$(($(wc -m <"$work/actual-own") - 2))
((length <= 400)) || fail "the own colours' line is $length long, over the limit of 400"
grep -q '#FF8000' "$work/actual-own" && grep -q '#6633FF' "$work/actual-own" ||
    fail "the line does not start and end on the saved colours"
echo "PASS: own colours within the limit: $length of 400 characters on the clipboard"

# IRC's markup, as a user who chose it before starts the program: the clipboard, read by
# another client, holds the line's own codes (bold, colours, the closing reset), byte for
# byte the command line's for the same message and settings, while the box shows pictures.
kill "${pids[-1]}" 2>/dev/null || true
mkdir -p "$work/config-irc/pestroslov"
printf '[Chat]\nFormat=irc\n' >"$work/config-irc/pestroslov/pestroslov.conf"
irc_message='Hi, IRC! 1,2 <3'
XDG_CONFIG_HOME=$work/config-irc "$app" >"$work/app3.log" 2>&1 &
pids+=($!)
wid=$(last_window)
[[ -n $wid ]] || fail "no window in IRC's markup: $(cat "$work/app3.log")"
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool mousemove --window "$wid" 260 20 click 1 key ctrl+a
xdotool type --delay 20 "$irc_message"
sleep 0.3
xdotool mousemove --window "$wid" 428 48 click 1
printf '%s\r\n' "$("$cli" --format irc -- "$irc_message")" >"$work/expected-irc"
for _ in $(seq 50); do
    timeout 5 xclip -o -selection clipboard >"$work/actual-irc" 2>/dev/null || true
    cmp -s "$work/expected-irc" "$work/actual-irc" && break
    sleep 0.1
done
if ! cmp -s "$work/expected-irc" "$work/actual-irc"; then
    echo "expected:"; od -c "$work/expected-irc" | head -20
    echo "actual:"; od -c "$work/actual-irc" | head -20
    fail "the clipboard does not hold the IRC line with its codes"
fi
grep -q $'\x03' "$work/actual-irc" && grep -q $'\x0F' "$work/actual-irc" ||
    fail "the IRC line holds no colour code or no reset"
echo "PASS: IRC's line with its codes on the clipboard ($(wc -c <"$work/actual-irc") bytes)"
