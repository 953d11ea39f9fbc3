#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 60), then prints executions, coverage and findings per target.
#   fuzz/run.sh [SECONDS] [TARGET...]
# Findings (crash-*, leak-*, timeout-*, oom-*) are written to fuzz/findings/<target>/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DWIREBRIEF_FUZZ=ON -DWIREBRIEF_TESTS=OFF -DWIREBRIEF_BENCH=OFF >/dev/null
ninja -C "$build" >/dev/null

targets="$*"
if [ -z "$targets" ]; then
    targets=$(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')
fi

printf '%-28s %12s %8s %8s %s\n' target executions cov ft findings
for t in $targets; do
    work=fuzz/corpus-work/$t
    findings=fuzz/findings/$t
    mkdir -p "$work" "$findings"
    log=$(mktemp)
    dict=""
    [ -f "fuzz/dict/$t.dict" ] && dict="-dict=fuzz/dict/$t.dict"
    # shellcheck disable=SC2086
    "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 $dict "$work" "fuzz/corpus/$t" >"$log" 2>&1 || true
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || true)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || true)
    found=$(ls "$findings" | wc -l)
    printf '%-28s %12s %8s %8s %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$found"
    if [ "$found" != 0 ]; then
        grep -E 'ERROR|SUMMARY|==[0-9]+==' "$log" | head -n 5 | sed 's/^/    /'
    fi
    rm -f "$log"
done
