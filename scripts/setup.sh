#!/bin/bash
# Installs the Debian packages that are missing, then configures and builds into a folder.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments]
set -eu
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true

packages="cmake make g++ libfltk1.3-dev fluid libgtest-dev xvfb xdotool ngircd inspircd python3 iproute2 \
util-linux x11-apps imagemagick clang libclang-rt-14-dev"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: not root and no sudo; install:$missing" >&2; exit 1; }
    sudo=sudo
  fi
  echo "setup: installing$missing"
  $sudo apt-get update -qq
  # env, because sudo drops the caller's environment
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
fi

cmake -S . -B "$build_dir" "$@" >/dev/null
# The whole log on failure; otherwise only what is not progress (warnings, notes).
if ! cmake --build "$build_dir" -j "$(nproc)" >"$build_dir/build.log" 2>&1; then
  cat "$build_dir/build.log"
  echo "setup: the build failed (log: $build_dir/build.log)" >&2
  exit 1
fi
grep -v -e '^\[' -e '^gmake' "$build_dir/build.log" || true
