#!/bin/bash
# Builds the client and starts it in data/, where servers.lst and help.txt are.
# Usage: scripts/run.sh [-n nickname] [-s server] [-l] [-h]
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
cd data
exec ../build/tollix "$@"
