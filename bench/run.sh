#!/bin/bash
# Builds the client and runs every benchmark, each printing its own table.
# Usage: bench/run.sh [name ...]   (names of bench/*_bench.cpp without the suffix; default all)
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh build-bench -DCMAKE_BUILD_TYPE=Release
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in bench/*_bench.cpp; do
    [ -e "$source" ] || continue
    names+=("$(basename "$source" _bench.cpp)")
  done
fi
for name in "${names[@]}"; do
  echo "== $name"
  tests/with_xvfb.sh "build-bench/bench/${name}_bench"
done
