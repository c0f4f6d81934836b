#!/bin/bash
# Installs the Debian packages that are missing, then configures and builds into a folder.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments]
set -eu
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true

packages="cmake make g++ libfltk1.3-dev fluid libgtest-dev xvfb xdotool ngircd python3 iproute2 \
util-linux x11-apps imagemagick clang libclang-rt-14-dev"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
fi

cmake -S . -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" 2>&1 | grep -v '^\[' || true
test -x "$build_dir/tollix"
