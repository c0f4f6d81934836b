#!/bin/bash
# Floods the client and the bare reader alternately in a private network namespace under its own
# Xvfb and prints the table of medians.
# Usage: bench/flood/run.sh [--build DIR] [--smoke] [--runs R] [--sizes N,N] [--roads view,hidden]
#   --build DIR  use an existing build (nothing is built); default: a Release build in build-bench
#   --smoke      10,000 lines, one run per road: checks that the flood is handled, not its speed
set -eu
cd "$(dirname "$0")/../.."
build=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --smoke) args+=(--sizes 10000 --runs 1 --smoke); shift ;;
    *) args+=("$1"); shift ;;
  esac
done
if [ -z "$build" ]; then
  build=build-bench
  bash scripts/setup.sh "$build" -DCMAKE_BUILD_TYPE=Release
fi
log=$(mktemp)
if ! cmake --build "$build" --target tollix flood_server bare_reader -j "$(nproc)" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"
build=$(cd "$build" && pwd)
mkdir -p tests/artefacts
exec tests/e2e/in_netns.sh python3 bench/flood/flood.py --build "$build" \
  --shots "$(pwd)/tests/artefacts" "${args[@]}"
