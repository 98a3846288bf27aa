#!/usr/bin/env bash
# Runs a command on a private Xvfb server with Qt's X11 platform, then stops the server.
# Usage: [XVFB_SCREEN=WxHxD] [XVFB_WM=openbox] xvfb_run.sh COMMAND [ARGS...]
# (the screen: 1024x768x24 unless set; with XVFB_WM, that window manager frames the windows)
set -euo pipefail
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/xvfb.sh"
start_xvfb "${XVFB_SCREEN:-1024x768x24}"
unset WAYLAND_DISPLAY
if [[ -n ${XVFB_WM:-} ]]; then
    # Ready once it has said which window is its own, as EWMH asks. A manager that quit on
    # the way (it could not reach the server on a loaded machine) is started again, twice.
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    for attempt in 1 2 3; do
        "$XVFB_WM" >"$work/wm.log" 2>&1 &
        wm=$!
        pids+=("$wm")
        for _ in $(seq 300); do
            wm_ready && break
            kill -0 "$wm" 2>/dev/null || break
            sleep 0.1
        done
        wm_ready && break
        echo "$XVFB_WM, attempt $attempt: $(cat "$work/wm.log")" >>"$work/wm.tries"
    done
    wm_ready || fail "$XVFB_WM did not start: $(cat "$work/wm.tries")"
fi
QT_QPA_PLATFORM=xcb "$@"
