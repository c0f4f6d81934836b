#!/bin/bash
# Builds the client and runs every test: unit, GUI (under Xvfb) and end-to-end (ngircd and
# InspIRCd), as root or as a normal user.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
# The flood benchmark as a smoke run: the flood is handled and drawn; its speed is not judged.
# It runs first so that the output ends with ctest's summary; either failing fails the run.
smoke=0
bench/flood/run.sh --build build --smoke || smoke=$?
# The same tests built with AddressSanitizer and UBSan: any report fails its test. The
# suppressions name the toolkit's font cache by function, which only the slow unwinder finds
# in stacks through the uninstrumented libraries.
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
bash scripts/setup.sh build-asan -DTOLLIX_SANITIZE=ON
sanitized=0
ctest --test-dir build-asan -j "$(nproc)" --output-on-failure || sanitized=$?
# Every fuzz target for a fixed number of runs over its seeds and regression fixtures.
bash scripts/setup.sh build-fuzz -DTOLLIX_SANITIZE=ON -DTOLLIX_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fuzz=0
tests/fuzz/run.sh -b build-fuzz -r 20000 || fuzz=$?
tests=0
ctest --test-dir build -j "$(nproc)" --output-on-failure || tests=$?
if [ "$smoke" -ne 0 ]; then
  echo "test: the flood smoke run failed (status $smoke)" >&2
  exit 1
fi
if [ "$sanitized" -ne 0 ]; then
  echo "test: the sanitizer build's tests failed (status $sanitized)" >&2
  exit 1
fi
if [ "$fuzz" -ne 0 ]; then
  echo "test: a fuzz target found a fault (status $fuzz): see tests/artefacts/fuzz" >&2
  exit 1
fi
exit "$tests"
