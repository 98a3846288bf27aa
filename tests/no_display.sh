#!/usr/bin/env bash
# Without a usable display the program says so in one line naming the display and exits 1,
# instead of Qt's abort with several lines and a core file. Usage: no_display.sh PESTROSLOV
set -uo pipefail
app=$(realpath "$1")
runtime=$(mktemp -d) # a valid XDG_RUNTIME_DIR, so that libwayland itself says nothing
trap 'rm -rf "$runtime"' EXIT

# environment (besides an unset DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM) | expected text
cases=(
    "|no display to show the window on"
    "DISPLAY=:4093|DISPLAY=:4093"
    "DISPLAY=not-a-display|DISPLAY=not-a-display"
    "DISPLAY=:x.y|DISPLAY=:x.y"
    "DISPLAY=:4093 QT_QPA_PLATFORM=xcb|DISPLAY=:4093"
    "WAYLAND_DISPLAY=no-such-wayland-9|WAYLAND_DISPLAY=no-such-wayland-9"
    "WAYLAND_DISPLAY=no-such-wayland-9 QT_QPA_PLATFORM=wayland|WAYLAND_DISPLAY=no-such-wayland-9"
    "QT_QPA_PLATFORM=no-such-platform|QT_QPA_PLATFORM=no-such-platform"
)
failed=0
for case in "${cases[@]}"; do
    settings=${case%%|*}
    expected=${case#*|}
    # shellcheck disable=SC2086 # the settings are words on purpose
    err=$(cd "$runtime" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$runtime" $settings "$app" 2>&1 >/dev/null)
    code=$?
    lines=$(printf '%s\n' "$err" | wc -l)
    if [[ $code -eq 1 && $lines -eq 1 && $err == *"$expected"* && ! -e $runtime/core ]]; then
        echo "ok   [$settings] $err"
    else
        echo "FAIL [$settings] exit $code, $lines lines: $err"
        failed=1
    fi
done
exit $failed
