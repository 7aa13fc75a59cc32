#!/usr/bin/env bash
# Installs what is missing, builds, and runs the application. Without --site
# the bundled sample content server is started on 127.0.0.1:8765 first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
server_pid=""
if ! printf '%s\n' "$@" | grep -q -- '^--site'; then
  "$build/tools/sample-server/quillory-sample-server" --port 8765 &
  server_pid=$!
  trap 'kill $server_pid 2>/dev/null || true' EXIT
fi
"$build/src/quillory" "$@"
