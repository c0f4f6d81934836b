#!/bin/bash
# Runs every fuzz target at once, each under its own Xvfb, then prints executions and
# findings per target; exits 1 when any target found something.
# Usage: tests/fuzz/run.sh [-b BUILD_DIR] [-r RUNS] [SECONDS]
#   SECONDS: time per target (default 60); -r RUNS: a fixed number of runs instead (CI).
#   BUILD_DIR: a build configured with -DTOLLIX_SANITIZE=ON -DTOLLIX_FUZZ=ON (build-fuzz).
set -u
cd "$(dirname "$0")/../.."
root=$PWD
build=build-fuzz
runs=""
while getopts "b:r:" option; do
    case $option in
    b) build=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-r RUNS] [SECONDS]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
seconds=${1:-60}

if [ -n "$runs" ]; then
    limit="-runs=$runs"
else
    limit="-max_total_time=$seconds"
fi
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0"  # the suppressions name functions
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

out=$root/tests/artefacts/fuzz
targets=$(ls "$build"/tests/fuzz/*_fuzz 2>/dev/null)
if [ -z "$targets" ]; then
    echo "no fuzz targets in $build/tests/fuzz: configure it with -DTOLLIX_FUZZ=ON" >&2
    exit 2
fi

pids=""
for binary in $targets; do
    name=$(basename "$binary" _fuzz)
    work=$out/$name
    rm -rf "$work/findings"
    mkdir -p "$work/corpus" "$work/findings"
    # New inputs go to the work corpus; the committed seeds and fixtures are only read.
    # The client's own output is closed (-close_fd_mask=3); reports still reach the log.
    inputs="$work/corpus"
    for dir in "tests/fuzz/corpus/$name" "tests/fuzz/regressions/$name"; do
        [ -d "$dir" ] && inputs="$inputs $dir"
    done
    tests/with_xvfb.sh "$binary" $limit -timeout=10 -max_len=12000 -close_fd_mask=3 \
        -print_final_stats=1 -dict=tests/fuzz/tollix.dict \
        -artifact_prefix="$work/findings/" $inputs >"$work/log" 2>&1 &
    pids="$pids $!"
done
for pid in $pids; do
    wait "$pid"
done

status=0
printf "%-12s %14s %8s %9s\n" target executions exec/s findings
for binary in $targets; do
    name=$(basename "$binary" _fuzz)
    work=$out/$name
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -n 1)
    findings=$(find "$work/findings" -type f | wc -l)
    if [ -z "$executions" ] && [ "$findings" -eq 0 ]; then
        findings="?"   # ended without its statistics: see the log
    fi
    printf "%-12s %14s %8s %9s\n" "$name" "${executions:-?}" "${speed:-?}" "$findings"
    if [ "$findings" != 0 ]; then
        status=1
        grep -m 3 -E "FUZZ CHECK FAILED|ERROR: |runtime error" "$work/log" | sed "s/^/  $name: /"
        find "$work/findings" -type f | sed "s/^/  $name: /"
    fi
done
exit $status
