#!/usr/bin/env bash
# Installs what building, running and testing Brivane needs on Debian 12: the Debian packages
# listed in debian-packages.txt (only those missing) and the interface's npm packages from the
# committed lock file. Safe to run again; does nothing that is already done.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
while read -r pkg; do
  case "$pkg" in ''|'#'*) continue ;; esac
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < "$here/debian-packages.txt"
# Node.js may come from another source than Debian; only install Debian's when there is none.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  # Apache, nginx and lighttpd come with services that would each start on port 80 as they are
  # installed, and fail the installation of the next one; the tests start their own servers on
  # loopback, so no service is started during this installation.
  no_start=/usr/sbin/policy-rc.d
  if [ ! -e "$no_start" ]; then
    printf '#!/bin/sh\nexit 101\n' | sudo_if_needed tee "$no_start" >/dev/null
    sudo_if_needed chmod 755 "$no_start"
    trap 'sudo_if_needed rm -f "$no_start"' EXIT
  fi
  sudo_if_needed apt-get update -qq
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The interface's packages, exactly as locked; skipped when the lock has not changed.
stamp="$root/ui/node_modules/.brivane-lock"
if [ ! -f "$stamp" ] || ! cmp -s "$root/ui/package-lock.json" "$stamp"; then
  (cd "$root/ui" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$root/ui/package-lock.json" "$stamp"
fi
