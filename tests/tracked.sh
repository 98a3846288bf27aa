# Sourced by the end-to-end tests that count what the program starts. track LOG COMMAND...
# starts the command, its output to LOG, in the background below subreaper.py and sets
# app_pid; tracked lists the command and what it started that still runs, by parent pid, so a
# helper that forked into the background counts and nothing else on the machine does;
# app_status waits for the command's exit status.
# Uses the caller's $work folder, its trackers array (for the cleanup) and its fail.
track() {
    rm -rf "$work/tracked"
    mkdir "$work/tracked"
    local log=$1
    shift
    "$(dirname "${BASH_SOURCE[0]}")/subreaper.py" "$work/tracked" "$@" >"$log" 2>&1 &
    tracker=$!
    trackers+=("$tracker")
    for _ in $(seq 200); do [[ -s $work/tracked/pid ]] && break; sleep 0.05; done
    [[ -s $work/tracked/pid ]] || fail "the program did not start"
    app_pid=$(cat "$work/tracked/pid")
}

# Every process below PID (PID itself not).
descendants() {
    ps -e -o pid=,ppid= | awk -v root="$1" '
        { parent[$1] = $2 }
        END {
            for (p in parent) {
                q = p
                while (q in parent && q != root && q > 1) q = parent[q]
                if (q == root && p != root) print p
            }
        }'
}

tracked() { descendants "$tracker"; }

app_status() {
    for _ in $(seq 300); do [[ -s $work/tracked/status ]] && break; sleep 0.1; done
    [[ -s $work/tracked/status ]] || fail "the program's end was not seen"
    cat "$work/tracked/status"
}
