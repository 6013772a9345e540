#!/usr/bin/env bash
# Launch benchmark of the application window: time from launch to the first paint, and the
# memory (PSS) of all the application's processes, for the interface and for an empty page in
# the same web view (the floor). Runs under Xvfb and a private D-Bus session when there is no
# display.
#   bench/launch_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
runs=${2:-7}
command=(python3 "$here/launch_bench.py" "$build" "$runs")
if [ -z "${DISPLAY:-}" ]; then
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1200x24" "${command[@]}"
fi
exec "${command[@]}"
