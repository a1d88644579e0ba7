#!/usr/bin/env bash
# Installs what is missing, builds, and starts the migration tool. A version-1 show file or
# bundle given as the argument is converted as soon as the window is up.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
exec "$build/migration_app/quorvel-migration" "$@"
