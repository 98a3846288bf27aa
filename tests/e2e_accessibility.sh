#!/usr/bin/env bash
# End to end as a screen reader meets the window: the program on a real X server, its
# accessibility tree read over AT-SPI (accessibility_tree.py), all within a private D-Bus
# session that this script starts. Usage: e2e_accessibility.sh PESTROSLOV
set -euo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)

# Our own session bus: the test neither needs a desktop's nor disturbs one.
if [[ -z ${PESTROSLOV_PRIVATE_BUS:-} ]]; then
    exec env PESTROSLOV_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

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

# The accessibility bus, as a desktop session starts it; its registry starts on demand.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
bus_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 300); do bus_up && break; sleep 0.1; done
bus_up || fail "no accessibility bus: $(cat "$work/bus.log")"

# Qt's bridge joins the accessibility bus when a screen reader is on, or when asked to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
# Now and then a Qt program fails at once to open an Xvfb display that runs: start again.
for try in 1 2 3; do
    "$app" >"$work/app.log" 2>&1 &
    pid=$!
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        pids+=("$pid")
        break
    fi
    grep -q "could not connect to display" "$work/app.log" ||
        fail "the program ended at start: $(cat "$work/app.log")"
    echo "try $try: the program could not connect to the display; starting it again" >&2
done
kill -0 "$pid" 2>/dev/null || fail "the program did not start: $(cat "$work/app.log")"

# Debian's own Python, which has pyatspi, whatever python3 comes first on the PATH.
/usr/bin/python3 "$here/accessibility_tree.py" ||
    fail "see above; the program said: $(cat "$work/app.log")"
