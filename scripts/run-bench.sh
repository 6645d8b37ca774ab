#!/usr/bin/env bash
# Runs every benchmark of build/bench/ (make bench), prints each figure with
# its floor, ratio and verdict, and writes the figures of this one run as a
# Markdown table, with the machine named, to build/bench/performance-table.md
# (docs/performance.md is filled from it).
#   scripts/run-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

shopt -s nullglob
aBench=(build/bench/bench_*)
if (( ${#aBench[@]} == 0 )); then
    echo "make bench: there are no benchmarks yet (bench/ builds none)."
    exit 1
fi

szOut=build/bench/results.tsv
: > "$szOut"
export ZUNA_BENCH_DIR="$PWD/build/bench/runs"
mkdir -p "$ZUNA_BENCH_DIR"
iFailed=0
for szBench in "${aBench[@]}"; do
    [[ -x $szBench ]] || continue
    echo "== $szBench"
    # The figure lines go to the table; everything else to the terminal.
    if ! "$szBench" | tee >(grep '^RESULT' >> "$szOut") | grep -v '^RESULT'; then
        echo "$szBench FAILED"
        iFailed=1
    fi
done
sleep 0.2  # the tee's reader finishes its last lines

szCpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
szMachine="$(uname -sr), ${szCpu:-unknown CPU}, $(nproc) cores, $(free -g | awk '/^Mem:/ {print $2}') GiB, load $(cut -d' ' -f1-3 /proc/loadavg)"
szTable=build/bench/performance-table.md
{
    echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC') on: $szMachine"
    echo
    echo "| figure | what | measured | floor | ratio | target | verdict |"
    echo "|---|---|---|---|---|---|---|"
    awk -F'\t' '{ printf "| %s | %s | %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6, $7, $8 }' "$szOut"
} > "$szTable"

echo
echo "== summary ($szMachine)"
awk -F'\t' '{ printf "  %-4s %-60s %-10s %s\n", $2, $3, $6, $8 }' "$szOut"
iMisses=$(awk -F'\t' '$8 == "MISSES"' "$szOut" | wc -l)
echo "  $iMisses figure(s) miss their target; table: $szTable"
exit $iFailed
