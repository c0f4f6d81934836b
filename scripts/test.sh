#!/bin/bash
# Builds the client and runs every test: unit, GUI (under Xvfb) and end-to-end (ngircd).
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
# The flood benchmark as a smoke run: the flood is handled and drawn; its speed is not judged.
# It runs first so that the output ends with ctest's summary; either failing fails the run.
smoke=0
bench/flood/run.sh --build build --smoke || smoke=$?
tests=0
ctest --test-dir build -j "$(nproc)" --output-on-failure || tests=$?
if [ "$smoke" -ne 0 ]; then
  echo "test: the flood smoke run failed (status $smoke)" >&2
  exit 1
fi
exit "$tests"
