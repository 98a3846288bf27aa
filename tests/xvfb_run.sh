#!/usr/bin/env bash
# Runs a command on a private Xvfb server with Qt's X11 platform, then stops the server.
# Usage: [XVFB_SCREEN=WxHxD] xvfb_run.sh COMMAND [ARGS...]  (the screen: 1024x768x24 unless set)
set -euo pipefail
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/xvfb.sh"
start_xvfb "${XVFB_SCREEN:-1024x768x24}"
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb "$@"
