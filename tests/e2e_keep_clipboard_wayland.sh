#!/usr/bin/env bash
# End to end on a real Wayland compositor: after Make and Exit the line stays on the clipboard,
# served by wl-copy until another client copies. Weston runs nested in Xvfb (its headless back
# end has no seat, so no clipboard) with its kiosk shell, which centres the window, so the
# buttons are where the form puts them; the program talks Wayland only.
# Usage: e2e_keep_clipboard_wayland.sh PESTROSLOV PESTROSLOV-CLI
set -euo pipefail
app=$1
cli=$2

work=$(mktemp -d)
pids=()
trackers=()
cleanup() {
    for tracker in "${trackers[@]}"; do
        for pid in $(descendants "$tracker") "$tracker"; do kill "$pid" 2>/dev/null || true; done
    done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [[ -f $work/app.log ]] && sed 's/^/  app: /' "$work/app.log" >&2; exit 1; }
# The program and whatever it started, by parent pid; the program runs with no session bus
# (make test gives every window test DBUS_SESSION_BUS_ADDRESS=disabled:).
ours() { tracked; }

source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/tracked.sh"
start_xvfb 1280x1024x24
export XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=pestroslov-test
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
weston --backend=x11-backend.so --shell=kiosk-shell.so --socket="$WAYLAND_DISPLAY" \
    --idle-time=0 --width=800 --height=600 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    compositor=$(xwininfo -root -children 2>/dev/null | awk '/Weston Compositor/ {print $1; exit}')
    [[ -n $compositor && -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]] && break
    sleep 0.1
done
[[ -n $compositor ]] || fail "weston did not start: $(cat "$work/weston.log")"

clipboard_to() { timeout 30 wl-paste -n >"$1" 2>/dev/null; }
copy_file() {
    for _ in $(seq 50); do
        timeout 10 wl-copy <"$1" 2>/dev/null && clipboard_to "$work/check" && cmp -s "$1" "$work/check" && return
        sleep 0.2
    done
    fail "another client could not copy $1"
}

message='Привет, Wayland! 👋🏽 <3 🇷🇺'
printf '%s' "$message" >"$work/message"
{ "$cli" <"$work/message" | head -c -1; printf '\r\n'; } >"$work/expected"
copy_file "$work/message"

track "$work/app.log" env -u DISPLAY QT_QPA_PLATFORM=wayland \
    QT_LOGGING_RULES="pestroslov.clipboard.info=true" "$app"
xdotool windowfocus --sync "$compositor"
# The form is 523 x 204, centred on the 800 x 600 output; a place in it, on the screen:
click() { xdotool mousemove $(((800 - 523) / 2 + $1)) $(((600 - 204) / 2 + $2)) click 1; }
# Until the window shows, the clicks land nowhere: try again, the message is still on the
# clipboard then.
for try in 1 2 3 4 5; do
    sleep 1
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start"
    click 260 20
    xdotool key ctrl+a ctrl+v
    sleep 0.3
    click 428 48 # "Есть!"
    for _ in $(seq 50); do
        clipboard_to "$work/actual" && cmp -s "$work/expected" "$work/actual" && break 2
        sleep 0.2
    done
done
cmp -s "$work/expected" "$work/actual" || fail "Make did not put the line on the clipboard"

start=$(date +%s%N)
click 484 73 # "Выход"
for _ in $(seq 3000); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.01; done
ended=$((($(date +%s%N) - start) / 1000000))
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after Exit"
status=$(app_status)
[[ $status -eq 0 ]] || fail "the program ended with status $status"
clipboard_to "$work/actual" || true
cmp -s "$work/expected" "$work/actual" ||
    fail "after Exit the clipboard does not hold the line but: $(head -c 100 "$work/actual")"
# Weston keeps a copy of the selection itself and takes it over once the window is gone; when
# that comes before the program looks, the clipboard is no longer the program's and nothing of
# ours may run. Otherwise wl-copy serves the line.
helpers=$(ours)
if grep -q 'clipboard at exit: not ours' "$work/app.log"; then
    [[ -z $helpers ]] || fail "the clipboard was not ours at the end, yet these run: $helpers"
    echo "PASS wayland: weston took the line over before the program looked; nothing of ours" \
        "runs; the line survives byte for byte; program ended ${ended} ms after the click"
    exit 0
fi
grep -q 'clipboard at exit: handed over' "$work/app.log" || fail "no hand-over"
[[ $(wc -w <<<"$helpers") -eq 1 && $(cat "/proc/$helpers/comm") == wl-copy ]] ||
    fail "not one wl-copy of ours but: $helpers"

printf 'copied after the exit' >"$work/after"
copy_file "$work/after"
for _ in $(seq 1000); do [[ -z $(ours) ]] && break; sleep 0.01; done
[[ -z $(ours) ]] || fail "wl-copy of ours still runs after another client copied"
echo "PASS wayland: $(wc -c <"$work/expected") bytes kept by wl-copy after Exit, byte for byte;" \
    "program ended ${ended} ms after the click; wl-copy ended when another client copied"
