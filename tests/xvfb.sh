# Sourced by the scripts that need a real X server. start_xvfb [SCREEN] starts a private
# Xvfb, which picks a free display itself and tells us which, and exports DISPLAY.
# It uses the caller's $work folder, its pids array (for the cleanup) and its fail.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$work/display" \
        2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    [[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
}
