#!/usr/bin/env bash
# End to end on a real X server: the clipboard keeps the program's line after Exit.
# The program hands the line to xclip, which serves it until another client copies; with a
# clipboard manager (xfce4-clipman) too, and the program ends without waiting for the manager. Every case starts the program, acts through the window, presses
# "Выход" (or closes the window as a window manager's close box does, or ends the program by
# SIGTERM, SIGHUP or SIGINT) and then reads the clipboard from another client. A double click
# on "Есть!" keeps the line the first click made.
# Usage: e2e_keep_clipboard.sh PESTROSLOV PESTROSLOV-CLI XPROBE
set -euo pipefail
app=$1
cli=$2
xprobe=$3
env=$(command -v env) # found before a case takes xclip off the program's PATH

work=$(mktemp -d)
pids=()
groups=()
trackers=()
cleanup() {
    for group in "${groups[@]}"; do kill -- "-$group" 2>/dev/null || true; done
    for tracker in "${trackers[@]}"; do
        for pid in $(descendants "$tracker") "$tracker"; do kill "$pid" 2>/dev/null || true; done
    done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [[ -f $work/app.log ]] && sed 's/^/  app: /' "$work/app.log" >&2; exit 1; }
now() { date +%s%N; }
ms_since() { echo $((($(now) - $1) / 1000000)); }

# Our processes: the program and whatever it started, by parent pid. A session bus that Qt
# autolaunched through X11 (dbus-launch, dbus-daemon, where dbus-x11 is installed) would be
# among them: the program runs with none (make test gives every window test
# DBUS_SESSION_BUS_ADDRESS=disabled:), and nothing needs one.
ours() { tracked; }

source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/tracked.sh"
start_xvfb
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

clipboard_to() { timeout 30 xclip -o -selection clipboard >"$1" 2>/dev/null; }
# Another client copies the file's text; xclip serves it from the background.
copy_file() {
    xclip -i -selection clipboard "$1" >/dev/null 2>&1
    for _ in $(seq 100); do
        clipboard_to "$work/check" && cmp -s "$1" "$work/check" && return
        sleep 0.1
    done
    fail "another client could not copy $1"
}
# Qt offers text/plain among its targets, xclip only UTF8_STRING: the program holds the
# clipboard when text/plain is offered. Make with the million characters takes seconds on an idle
# machine and has taken 94 s on a busy one: the bound is generous.
wait_program_owns() {
    local deadline=$((SECONDS + 300))
    while ((SECONDS < deadline)); do
        timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx 'text/plain' && return
        sleep 0.1
    done
    fail "the program did not take the clipboard within 300 s"
}

# About 1 start in 40 under Xvfb fails at once with "could not connect to display": start again.
start_app() {
    for attempt in 1 2 3; do
        wid=
        # A shell without job control starts a background job with SIGINT ignored, as a
        # terminal's Ctrl+C is not meant for it; the program keeps a signal ignored at start.
        track "$work/app.log" "$env" --default-signal=INT PATH="$app_path" \
            QT_LOGGING_RULES='pestroslov.clipboard.info=true' "$app"
        for _ in $(seq 300); do
            wid=$(xdotool search --onlyvisible --pid "$app_pid" --name 'Пестрослов' 2>/dev/null) && break
            kill -0 "$app_pid" 2>/dev/null || break
            sleep 0.1
        done
        if [[ -n $wid ]]; then
            wid=${wid%%$'\n'*}
            xdotool windowfocus --sync "$wid"
            sleep 0.3
            return
        fi
        app_status >/dev/null
        grep -q 'could not connect to display' "$work/app.log" || fail "no window"
        echo "start $attempt: could not connect to display; starting again" >&2
    done
    fail "the program could not connect to the display three times"
}

# Places in the window (the form's geometry): the message field, and the four buttons.
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
make_button() { click 428 48; }
about_button() { click 428 73; }
cut_button() { click 484 48; }
exit_button() { click 484 73; }

# The message goes in by pasting from another client: xdotool types neither emoji nor a
# million characters reliably.
paste_message() {
    copy_file "$1"
    click 260 20
    xdotool key ctrl+a ctrl+v
}

expect_line_for() { { "$cli" <"$1" | head -c -1; printf '\r\n'; } >"$work/expected"; }

message='Привет, мир! 👋🏽 Hi <3 🇷🇺 é'
printf '%s' "$message" >"$work/message"
# 1,000,000 characters: Cyrillic, an emoji, ASCII and blanks, 10 to a piece.
piece='Жук 🐞 ok! '
for _ in $(seq 100000); do printf '%s' "$piece"; done >"$work/big"
printf 'copied by another program' >"$work/other"
printf 'held before the start' >"$work/before"
printf 'copied after the exit' >"$work/after"
mkdir "$work/empty-path"

# One case: what the window does before Exit; whether the line must outlive the program.
# Until the window is gone and then the program has ended with `$2`, timed from $start into
# $gone and $ended; `$1` names the case in a failure.
await_end() {
    gone=
    for _ in $(seq 300); do
        xdotool search --onlyvisible --pid "$app_pid" --name 'Пестрослов' >/dev/null 2>&1 || { gone=$(ms_since "$start"); break; }
        sleep 0.01
    done
    [[ -n $gone ]] || fail "$1: the window stayed after Exit"
    for _ in $(seq 3000); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.01; done
    kill -0 "$app_pid" 2>/dev/null && fail "$1: the program did not end after Exit"
    status=$(app_status)
    [[ $status -eq $2 ]] || fail "$1: the program ended with status $status"
    ended=$(ms_since "$start")
}

run_case() {
    local name=$1 kept=$2
    copy_file "$work/before"
    # Without xclip on its PATH the program cannot hand the line over.
    app_path=$PATH
    [[ $name == no-xclip ]] && app_path=$work/empty-path
    start_app
    case $name in
    make | million | no-xclip | close-box | SIGTERM | SIGHUP | SIGINT)
        [[ $name == million ]] && input=$work/big || input=$work/message
        expect_line_for "$input"
        paste_message "$input"
        make_button
        wait_program_owns
        ;;
    double-click)
        expect_line_for "$work/message"
        paste_message "$work/message"
        xdotool mousemove --window "$wid" 428 48 click --repeat 2 --delay 60 1
        wait_program_owns
        sleep 0.5 # the second click has come and gone
        ;;
    cut)
        about_button
        cut_button
        wait_program_owns
        clipboard_to "$work/expected"
        [[ $(grep -c $'\r$' "$work/expected") -eq 4 && $(head -c 30 "$work/expected") == 'Прога написана'* ]] ||
            fail "cut: the clipboard does not hold the four lines of About"
        ;;
    about)
        about_button
        sleep 0.5
        cp "$work/before" "$work/expected"
        ;;
    other)
        expect_line_for "$work/message"
        paste_message "$work/message"
        make_button
        wait_program_owns
        copy_file "$work/other"
        cp "$work/other" "$work/expected"
        ;;
    esac

    local start status=0 expected_status=0
    start=$(now)
    case $name in
    close-box) "$xprobe" close "$wid" ;;
    SIG*)
        kill -s "$name" "$app_pid"
        # It ends by the signal once the line is handed over, as its default action would.
        expected_status=$((128 + $(kill -l "$name")))
        ;;
    *) exit_button ;;
    esac
    local gone ended
    await_end "$name" "$expected_status"

    if [[ $name == no-xclip ]]; then
        # As before this program kept the clipboard: it empties, and the program says why.
        ! clipboard_to "$work/actual" || fail "$name: the clipboard still holds: $(head -c 100 "$work/actual")"
        grep -q 'clipboard at exit: tool missing' "$work/app.log" || fail "$name: unexpected outcome"
        grep -qx 'pestroslov: xclip is not installed, so the clipboard empties now; install xclip to keep the line after exit' \
            "$work/app.log" || fail "$name: no word about the missing xclip"
        [[ -z $(ours) ]] || fail "$name: processes of ours left running: $(ours)"
        echo "PASS $name: the clipboard empties, the program says to install xclip; ended in ${ended} ms"
        return
    fi
    clipboard_to "$work/actual" || true
    if ! cmp -s "$work/expected" "$work/actual"; then
        echo "expected $(wc -c <"$work/expected") bytes:"; head -c 200 "$work/expected" | od -c | head -8
        echo "actual $(wc -c <"$work/actual") bytes:"; head -c 200 "$work/actual" | od -c | head -8
        fail "$name: after Exit the clipboard does not hold what it should"
    fi

    local helpers
    helpers=$(ours)
    if [[ $kept == kept ]]; then
        grep -q 'clipboard at exit: handed over' "$work/app.log" || fail "$name: no hand-over"
        [[ $(wc -w <<<"$helpers") -eq 1 ]] || fail "$name: not one helper of ours but: $helpers"
        [[ $(cat "/proc/$helpers/comm") == xclip ]] || fail "$name: the helper is not xclip"
        [[ $(ps -o sid= -p "$helpers") -ne $(ps -o sid= -p $$) ]] ||
            fail "$name: the helper runs in the test's session"
        # Another client copies: the helper must end by itself.
        local taken
        taken=$(now)
        copy_file "$work/after"
        for _ in $(seq 1000); do [[ -z $(ours) ]] && break; sleep 0.01; done
        [[ -z $(ours) ]] || fail "$name: the helper still runs after another client copied"
        echo "PASS $name: $(wc -c <"$work/expected") bytes kept byte for byte; window gone in" \
            "${gone} ms, program ended in ${ended} ms; helper gone within $(ms_since "$taken") ms of another client's copy"
    else
        [[ -z $helpers ]] || fail "$name: processes of ours left running: $helpers"
        grep -q 'clipboard at exit: not ours' "$work/app.log" || fail "$name: unexpected outcome"
        echo "PASS $name: nothing kept, nothing started; window gone in ${gone} ms," \
            "program ended in ${ended} ms"
    fi
}

# case     the line outlives the program
cases=(
    "make    kept"
    "cut     kept"
    "about   no"
    "other   no"
    "million kept"
    "close-box kept"
    "no-xclip no"
    "double-click kept"
    "SIGTERM kept"
    "SIGHUP  kept"
    "SIGINT  kept"
)
for row in "${cases[@]}"; do
    run_case $row
done

# With a clipboard manager: Qt hands the line to it and the program starts nothing.
home=$work/home
mkdir -p "$home"
setsid env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home" NO_AT_BRIDGE=1 \
    dbus-run-session -- xfce4-clipman >"$work/manager.log" 2>&1 &
groups+=($!)
for _ in $(seq 300); do
    [[ $("$xprobe" owner CLIPBOARD_MANAGER) != 0 ]] && break
    sleep 0.1
done
[[ $("$xprobe" owner CLIPBOARD_MANAGER) != 0 ]] ||
    fail "xfce4-clipman did not claim CLIPBOARD_MANAGER: $(cat "$work/manager.log")"
# The line goes to xclip as without a manager, and the manager copies it from there; Qt is
# left nothing to ask the manager for, so the program does not wait the 5 seconds xfce4-clipman
# leaves Qt's request unanswered ("Unable to receive an event from the clipboard manager").
# Likewise when the clipboard is another program's and only the mouse's selection is ours.
for name in make other; do
    copy_file "$work/before"
    app_path=$PATH
    start_app
    expect_line_for "$work/message"
    paste_message "$work/message" # Ctrl+A: the mouse's selection is the program's
    make_button
    wait_program_owns
    if [[ $name == other ]]; then
        copy_file "$work/other"
        cp "$work/other" "$work/expected"
    fi
    start=$(now)
    exit_button
    await_end "manager $name" 0
    ! grep -q 'Unable to receive an event from the clipboard manager' "$work/app.log" ||
        fail "manager $name: the program waited for the clipboard manager"
    for _ in $(seq 100); do
        clipboard_to "$work/actual" && cmp -s "$work/expected" "$work/actual" && break
        sleep 0.1
    done
    cmp -s "$work/expected" "$work/actual" || fail "manager $name: the clipboard lost its text at Exit"
    if [[ $name == make ]]; then
        grep -q 'clipboard at exit: handed over' "$work/app.log" || fail "manager: no hand-over"
        helpers=$(ours)
        [[ $(wc -w <<<"$helpers") -eq 1 && $(cat "/proc/$helpers/comm") == xclip ]] ||
            fail "manager: not xclip alone but: $helpers"
        copy_file "$work/after"
        for _ in $(seq 1000); do [[ -z $(ours) ]] && break; sleep 0.01; done
        [[ -z $(ours) ]] || fail "manager: the helper still runs after another client copied"
    else
        grep -q 'clipboard at exit: not ours' "$work/app.log" || fail "manager other: unexpected outcome"
        [[ -z $(ours) ]] || fail "manager other: processes of ours left running: $(ours)"
    fi
    echo "PASS manager $name: the clipboard holds its text ($(wc -c <"$work/expected") bytes)," \
        "no wait for the manager; window gone in ${gone} ms, program ended in ${ended} ms"
done
