#!/usr/bin/env bash
# Runs a program as a Wayland client of a Weston compositor of its own, which runs as a window of
# the X server that DISPLAY names (the one `make test` starts), and stops the compositor after.
# Weston's X11 back end has a seat, so the program gets a pointer and a keyboard as on a desktop.
# Usage: scripts/run-on-wayland.sh PROGRAM [ARGS...]   Ends with the program's exit status.
set -uo pipefail

me=run-on-wayland.sh
if [ $# -eq 0 ]; then
    echo "usage: $me PROGRAM [ARGS...]" >&2
    exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "$me: no X server to run Weston in (DISPLAY is empty); run it under xvfb-run" >&2
    exit 2
fi
for tool in weston xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$me: $tool is not installed; scripts/install-deps.sh installs it" >&2
        exit 2
    fi
done

# A private runtime directory holds the compositor's socket, so the name is the script's alone.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/ardenlo-wayland.XXXXXX") || exit 2
chmod 700 "$runtime"
socket=ardenlo-$$
log=$runtime/weston.log
weston_pid=
program_pid=
stop() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    fi
    if [ -n "$weston_pid" ] && kill -0 "$weston_pid" 2>/dev/null; then
        kill "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
    fi
    rm -rf "$runtime"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
show_log() {
    echo "$me: $1; Weston's log:" >&2
    cat "$log" >&2 2>/dev/null
}

# The compositor's output as large as the X screen.
read -r width height < <(xdotool getdisplaygeometry)
XDG_RUNTIME_DIR=$runtime weston --no-config --backend=x11-backend.so --use-pixman --idle-time=0 \
    --socket="$socket" --width="${width:-1280}" --height="${height:-1024}" --log="$log" >/dev/null 2>&1 &
weston_pid=$!
for ((tries = 0; tries < 300; ++tries)); do
    [ -S "$runtime/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        weston_pid=
        show_log "Weston ended before it took clients"
        exit 2
    fi
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    show_log "Weston opened no socket within 30 s"
    exit 2
fi

# In the background, so that a signal to this script stops the program and Weston at once.
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket GDK_BACKEND=wayland "$@" &
program_pid=$!
wait "$program_pid"
status=$?
program_pid=
if ! kill -0 "$weston_pid" 2>/dev/null; then
    weston_pid=
    show_log "Weston ended while the program ran"
    [ "$status" -eq 0 ] && status=2
fi
exit "$status"
