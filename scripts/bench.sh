#!/usr/bin/env bash
# Installs what is needed, builds the benchmarks in Release into build-bench/ and runs them.
#   bash scripts/bench.sh                      every benchmark
#   bash scripts/bench.sh scan_bench hold ...  only those whose program name contains one of the words
# Extra Google Benchmark flags go in BENCH_ARGS (default: five repetitions, medians only).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDK_BENCHMARKS=ON >/dev/null
rm -f build-bench/*_autogen/timestamp
# The benchmark programs (not the code generators' helper targets of the same prefix).
mapfile -t ALL < <(ninja -C build-bench -t targets all | sed -n 's/^\(bench_[A-Za-z0-9_]*\): phony$/\1/p' | grep -v '_autogen' | sort -u)
SELECTED=()
for target in "${ALL[@]}"; do
  if [ $# -eq 0 ]; then SELECTED+=("$target"); continue; fi
  for word in "$@"; do
    if [[ "$target" == *"$word"* ]]; then SELECTED+=("$target"); break; fi
  done
done
if [ ${#SELECTED[@]} -eq 0 ]; then
  echo "no benchmark matches: $*" >&2
  exit 2
fi
# The shipped templates and layouts some benchmarks load sit beside the programs.
ninja -C build-bench -j"$(nproc)" shipped_files "${SELECTED[@]}"
export QT_QPA_PLATFORM=offscreen
ARGS=${BENCH_ARGS:---benchmark_repetitions=5 --benchmark_report_aggregates_only=true}
for target in "${SELECTED[@]}"; do
  echo "=== $target"
  # shellcheck disable=SC2086
  build-bench/bin/"$target" $ARGS
done
