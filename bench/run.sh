#!/usr/bin/env bash
# Builds kzchoose with the benchmarks into build-bench and runs them all once: the presenter per
# update, the whole process next to its peers, and the idle cost and key bytes in tmux.
# Measures only; the figures are printed, nothing is compared or written into the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-bench -DKZ_BENCH=ON -DKZ_TESTS=OFF ${KZ_CMAKE_FLAGS:-} >/dev/null
cmake --build build-bench -j "$jobs" --target kzchoose kz_bench_presenter kz_bench_process
export KZCHOOSE="${KZCHOOSE:-$PWD/build-bench/src/kzchoose}"

echo
echo "== Presenter, per update (bytes = what one update sends, cells = cells that differ)"
build-bench/bench/kz_bench_presenter --benchmark_min_time=0.2
echo
echo "== Whole process, no controlling terminal"
build-bench/bench/kz_bench_process
echo
echo "== Waiting in a terminal"
python3 bench/idle_cpu.py
