#!/bin/sh
# Runs a command on a fresh virtual display. Xvfb picks a free display number itself and
# reports it (-displayfd), so parallel runs never race for one.
set -u
dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        exit 3
    fi
    sleep 0.05
done
# The software renderer starts one thread per core for every window; screenshot tests run
# side by side, so each keeps to two unless the caller asks for more.
LP_NUM_THREADS="${LP_NUM_THREADS:-2}" DISPLAY=":$(head -n 1 "$dir/display")" "$@"
