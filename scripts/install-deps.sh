#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (only what is missing) and fetches the Lua 5.3
# source tarball from Debian's lua5.3 source package, without touching the system's apt
# configuration: the source download uses a private sources list and lists folder.
set -euo pipefail

PACKAGES=(qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5svg5-dev libarchive-dev
          libboost-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
          xvfb ccache ninja-build cmake g++)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

CACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-migration"
mkdir -p "$CACHE_DIR"
if ! ls "$CACHE_DIR"/lua5.3_*.orig.tar.gz >/dev/null 2>&1; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/lists/partial"
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main\n' \
    > "$work/sources.list"
  opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
        -o "Dir::State::Lists=$work/lists" -o "Dir::Cache::archives=$work")
  $SUDO apt-get "${opts[@]}" update
  (cd "$work" && $SUDO apt-get "${opts[@]}" source --download-only lua5.3)
  tarball="$(ls "$work"/lua5.3_*.orig.tar.gz | head -n 1)"
  cp "$tarball" "$CACHE_DIR/"
  echo "Lua source cached in $CACHE_DIR"
fi
