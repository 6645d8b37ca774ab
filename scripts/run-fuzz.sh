#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz/) and runs each for SECONDS (default 60)
# over its seed corpus in tests/fuzz/corpus/<target>/. New inputs go to
# build-fuzz/corpus/<target>/ (the committed seeds stay as they are); a crash
# is written to build-fuzz/artifacts/ and fails the run.
#   scripts/run-fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

iSeconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

mkdir -p build-fuzz/artifacts
iFailed=0
for szTarget in fuzz_message fuzz_records fuzz_hexcolor fuzz_json; do
    mkdir -p "build-fuzz/corpus/$szTarget"
    echo "== $szTarget: ${iSeconds}s"
    if ! ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        "build-fuzz/tests/fuzz/$szTarget" -max_total_time="$iSeconds" -max_len=65536 -timeout=10 \
            -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$szTarget-" \
            "build-fuzz/corpus/$szTarget" "tests/fuzz/corpus/${szTarget#fuzz_}" 2>"build-fuzz/$szTarget.log"; then
        echo "$szTarget FAILED: see build-fuzz/$szTarget.log and build-fuzz/artifacts/"
        tail -40 "build-fuzz/$szTarget.log"
        iFailed=1
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "build-fuzz/$szTarget.log" || true
done
exit $iFailed
