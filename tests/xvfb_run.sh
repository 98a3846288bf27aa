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
    "$XVFB_WM" >"$work/wm.log" 2>&1 &
    pids+=($!)
    # Ready once it has said which window is its own, as EWMH asks.
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        fail "$XVFB_WM did not start: $(cat "$work/wm.log")"
fi
QT_QPA_PLATFORM=xcb "$@"
