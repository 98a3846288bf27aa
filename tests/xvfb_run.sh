#!/usr/bin/env bash
# Runs a command on a private Xvfb server with Qt's X11 platform, then stops the server.
# Usage: xvfb_run.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/xvfb.sh"
start_xvfb
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb "$@"
