#!/bin/bash
# Builds the client and runs every test: unit, GUI (under Xvfb) and end-to-end (ngircd).
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
ctest --test-dir build -j "$(nproc)" --output-on-failure
