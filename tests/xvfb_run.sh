#!/usr/bin/env bash
# Runs a command on a private Xvfb server with Qt's X11 platform, then stops the server.
# Usage: xvfb_run.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
if [[ ! -s "$work/display" ]]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 1
fi
unset WAYLAND_DISPLAY
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb "$@"
