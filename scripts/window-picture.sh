#!/usr/bin/env bash
# Draws the window after a conversion of the generated test show (a twentieth of the
# benchmark's) on the offscreen platform into a PNG, by default the README's picture:
#
#     scripts/window-picture.sh [output.png]
#
# Run it again whenever the window or the converters change what it shows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
output="$(realpath -m "${1:-$root/docs/window.png}")"
if ! log="$("$root/scripts/build.sh" 2>&1)"; then
  echo "$log" >&2
  exit 1
fi
mkdir -p "$(dirname "$output")"
cd "$build/tests/migration_app"
./migration_window_picture "$output" 2>/dev/null
