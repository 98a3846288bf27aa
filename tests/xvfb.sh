# Sourced by the scripts that need a real X server (the end-to-end tests and the benchmarks).
# start_xvfb [SCREEN] starts a private Xvfb, which picks a free display itself and tells us
# which; it exports DISPLAY and sets XVFB_PID. The caller stops the server (kill "$XVFB_PID").
# It returns once the server takes a client, not only once it has named its display: on a
# loaded machine a client started at once was refused now and then. -noreset keeps the
# server from resetting (and refusing connections meanwhile) whenever its last client goes.
# It needs nothing of the caller's: if the caller keeps a pids array for its cleanup, the
# server's pid is added to it too, and a caller's fail function reports a server that would
# not start (otherwise a message and exit 1).
start_xvfb() {
    local dir
    dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3>"$dir/display" \
        2>"$dir/xvfb.log" &
    XVFB_PID=$!
    if declare -p pids >/dev/null 2>&1; then pids+=("$XVFB_PID"); fi
    for _ in $(seq 300); do [[ -s "$dir/display" ]] && break; sleep 0.1; done
    if [[ ! -s "$dir/display" ]]; then
        local why="Xvfb did not start: $(cat "$dir/xvfb.log")"
        rm -rf "$dir"
        if declare -F fail >/dev/null; then fail "$why"; fi
        echo "$why" >&2
        exit 1
    fi
    export DISPLAY=":$(cat "$dir/display")"
    for _ in $(seq 300); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
    if ! xprop -root >/dev/null 2>&1; then
        local why="Xvfb on $DISPLAY takes no client: $(cat "$dir/xvfb.log")"
        rm -rf "$dir"
        if declare -F fail >/dev/null; then fail "$why"; fi
        echo "$why" >&2
        exit 1
    fi
    rm -rf "$dir"
}
