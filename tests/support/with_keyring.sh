#!/bin/sh
# Runs a command inside a D-Bus session of its own with an unlocked GNOME Keyring, as a desktop
# session has: the system's Secret Service for the tests of the credential store. The login
# keyring (the default collection) is made and unlocked as at a desktop login, in a temporary
# folder removed at the end.
set -eu
keyrings=$(mktemp -d "${TMPDIR:-/tmp}/brivane-keyring-XXXXXX")
trap 'rm -rf "$keyrings"' EXIT
export XDG_DATA_HOME="$keyrings" XDG_RUNTIME_DIR="$keyrings" HOME="$keyrings"
dbus-run-session -- sh -c '
  printf "brivane-tests" | gnome-keyring-daemon --daemonize --login >/dev/null 2>&1
  gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
  exec "$@"' with-keyring "$@"
