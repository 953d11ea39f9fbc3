#!/bin/bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 60), then prints executions, coverage and findings per target.
#   fuzz/run.sh [SECONDS] [TARGET...]
# FUZZ_RSS_MB (default 4096) and FUZZ_TIMEOUT (seconds, default 20) bound each input's memory and
# time; FUZZ_JOBS (default 1) runs that many targets at the same time.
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
results=$(mktemp -d)
run_one() {
    local t=$1 work=fuzz/corpus-work/$1 findings=fuzz/findings/$1 log dict=""
    mkdir -p "$work" "$findings"
    log=$(mktemp)
    [ -f "fuzz/dict/$t.dict" ] && dict="-dict=fuzz/dict/$t.dict"
    # shellcheck disable=SC2086
    "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb="${FUZZ_RSS_MB:-4096}" -timeout="${FUZZ_TIMEOUT:-20}" -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 $dict "$work" "fuzz/corpus/$t" >"$log" 2>&1 || true
    local execs cov ft found
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || true)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || true)
    found=$(ls "$findings" | wc -l)
    {
        printf '%-28s %12s %8s %8s %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$found"
        if [ "$found" != 0 ]; then
            grep -E 'ERROR|SUMMARY|==[0-9]+==' "$log" | head -n 5 | sed 's/^/    /'
        fi
    } >"$results/$t"
    rm -f "$log"
}

for t in $targets; do
    run_one "$t" &
    while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-1}" ]; do sleep 1; done
done
wait
for t in $targets; do cat "$results/$t"; done
rm -rf "$results"
