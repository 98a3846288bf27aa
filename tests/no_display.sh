#!/usr/bin/env bash
# Without a usable display the program says so in one line naming the display and exits 1,
# instead of Qt's abort with several lines and a core file; --help and --version need no
# display at all. Usage: no_display.sh PESTROSLOV VERSION
set -uo pipefail
app=$(realpath "$1")
version=$2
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

# Asked for help or the version, it answers on standard output and exits 0, with or without
# Qt's own options beside; any other argument leaves it needing a display, as before.
# arguments | exit status | start of standard output | a line it must hold
answers=(
    "--version|0|pestroslov $version|pestroslov $version"
    "-v|0|pestroslov $version|pestroslov $version"
    "--help|0|Usage: pestroslov [options]|  -v, --version"
    "-h|0|Usage: pestroslov [options]|  -h, --help"
    "-platform xcb --help|0|Usage: pestroslov [options]|Qt's standard options"
    "--help --version|0|Usage: pestroslov [options]|  -h, --help"
    "-reverse|1||"
    "--no-such-option|1||"
)
for case in "${answers[@]}"; do
    IFS='|' read -r args status start line <<<"$case"
    # shellcheck disable=SC2086 # the arguments are words on purpose
    out=$(cd "$runtime" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$runtime" "$app" $args 2>"$runtime/err")
    code=$?
    err=$(cat "$runtime/err")
    if [[ $status -eq 0 ]]; then
        ok=$([[ $code -eq 0 && -z $err && $out == "$start"* ]] && grep -qF -- "$line" <<<"$out" && echo yes)
    else
        ok=$([[ $code -eq 1 && -z $out && $err == *"no display to show the window on"* ]] && echo yes)
    fi
    if [[ $ok == yes ]]; then
        echo "ok   [$args] exit $code: $(head -1 <<<"$out$err")"
    else
        echo "FAIL [$args] exit $code; stdout: $out; stderr: $err"
        failed=1
    fi
done
exit $failed
