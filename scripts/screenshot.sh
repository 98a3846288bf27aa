#!/usr/bin/env bash
# Renews the screenshots that the README, docs/window.md and the AppStream metainfo show: the window on a private
# Xvfb, a greeting pasted into the message field, "Есть!" pressed, then the window captured;
# then the own colours' dialog, opened by its button, captured beside it. In Russian, then in
# English beside them (OUT-en.png, DIALOG-en.png).
# Usage: screenshot.sh [BUILD-DIR [OUT.png [DIALOG.png]]]
#   (defaults: build, desktop/screenshot.png, desktop/owncolours.png)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
out=${2:-$src/desktop/screenshot.png}
dialog_out=${3:-$src/desktop/owncolours.png}
app=$build/src/window/pestroslov
[[ -x $app ]] || { echo "screenshot: no $app; run make build first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshot: $*" >&2; exit 1; }
source "$src/tests/xvfb.sh"
start_xvfb 800x600x24
unset WAYLAND_DISPLAY
# The program as a fresh user meets it: no session bus to autolaunch, no settings of ours.
export QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: XDG_CONFIG_HOME=$work/config
unset LANGUAGE LC_ALL LC_MESSAGES

# shoot LANG DIALOG-TITLE WINDOW.png DIALOG.png: the window and its dialog in one language.
shoot() {
    local lang=$1 title=$2 out=$3 dialog_out=$4
    LANG=$lang "$app" >"$work/app.log" 2>&1 &
    pids+=($!)
    local app_pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid") ||
        fail "no window: $(cat "$work/app.log")"
    wid=${wid%%$'\n'*}
    xdotool windowfocus --sync "$wid"
    sleep 0.5
    # The message field, then "Есть!" (the form's places).
    xdotool mousemove --window "$wid" 260 20 click 1 key ctrl+a ctrl+v
    sleep 0.3
    xdotool mousemove --window "$wid" 428 48 click 1
    # Away from the buttons, so that none is drawn hovered; the status bar then shows no tip.
    xdotool mousemove 790 590
    sleep 1
    import -window "$wid" "$work/shot.png"
    # No metadata that changes with each run: the file changes only when the window does.
    convert "$work/shot.png" -strip -define png:exclude-chunks=date,time "$out"
    identify "$out"

    # The "…" beside "Свои" (the form's place); the dialog opens with its first ready set.
    xdotool mousemove --window "$wid" 210 46 click 1
    dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "$title") || fail "no dialog"
    dialog=${dialog%%$'\n'*}
    xdotool mousemove 790 590
    sleep 1
    import -window "$dialog" "$work/dialog.png"
    convert "$work/dialog.png" -strip -define png:exclude-chunks=date,time "$dialog_out"
    identify "$dialog_out"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    # Make put the line on the clipboard: the greeting goes back for the next run.
    printf '%s' "$message" | xclip -i -selection clipboard >/dev/null 2>&1 &
    pids+=($!)
}

message='Привет всем! Hi 👋'
printf '%s' "$message" | xclip -i -selection clipboard >/dev/null 2>&1 &
pids+=($!)
# The C locale keeps the window's own Russian, whatever the machine's language.
shoot C.UTF-8 'Свои цвета' "$out" "$dialog_out"
shoot en_US.UTF-8 'Own Colours' "${out%.png}-en.png" "${dialog_out%.png}-en.png"
