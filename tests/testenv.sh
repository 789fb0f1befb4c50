#!/usr/bin/env bash
# Runs one test binary in a clean, private environment:
#   offscreen  fresh HOME and XDG folders, the offscreen platform, no session bus
#   dbus       the same on a private session bus of its own
#   keyring    a private bus with an unlocked secret service (gnome-keyring)
#   xvfb       a private bus and a private X server
set -euo pipefail
mode=$1
shift

home=$(mktemp -d "${TMPDIR:-/tmp}/velto-test.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME=$home
export XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8 LANG=C.UTF-8
# Tells the test binaries that they need not make a home of their own (tests/TestSandbox.cpp).
export VELTO_TEST_SANDBOX=1
unset DISPLAY WAYLAND_DISPLAY VELTO_DEMO VELTO_REDUCE_MOTION

# The command runs as a child (not exec'd), so that the EXIT trap removes the temporary HOME;
# a signal to this script is passed on to it.
run() {
    "$@" &
    child=$!
    trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
    status=0
    wait "$child" || status=$?
    if kill -0 "$child" 2>/dev/null; then
        wait "$child" || status=$?
    fi
    return "$status"
}

case "$mode" in
offscreen)
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    run "$@"
    ;;
dbus)
    run dbus-run-session -- "$@"
    ;;
keyring)
    run dbus-run-session -- bash -c '
        printf velto-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        exec "$@"' keyring "$@"
    ;;
xvfb)
    export QT_QPA_PLATFORM=xcb
    run dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
    ;;
*)
    echo "testenv.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
