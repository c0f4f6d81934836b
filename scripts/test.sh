#!/bin/bash
# Builds the client and runs every test: unit, GUI (under Xvfb) and end-to-end (ngircd).
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
ctest --test-dir build -j "$(nproc)" --output-on-failure
# The flood benchmark as a smoke run: the flood is handled and drawn; its speed is not judged.
bench/flood/run.sh --build build --smoke
