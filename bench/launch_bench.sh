#!/usr/bin/env bash
# Launch benchmark of the application window: time from launch to the first paint, and the
# memory (PSS) of all the application's processes, for an empty page in the same web view (the
# floor) and for the interface on an empty journal and on journals of 10,000 and 100,000 entries.
# Runs under Xvfb and a private D-Bus session when there is no display.
#   bench/launch_bench.sh BUILD_DIR [RUNS [MAX_ENTRIES]]   (MAX_ENTRIES leaves out larger journals)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
runs=${2:-7}
command=(python3 "$here/launch_bench.py" "$build" "$runs" ${3:+"$3"})
if [ -z "${DISPLAY:-}" ]; then
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1200x24" "${command[@]}"
fi
exec "${command[@]}"
