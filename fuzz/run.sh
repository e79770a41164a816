#!/usr/bin/env bash
# Builds the fuzz targets with clang 14 and runs each over its seed corpus for a bounded time
# (seconds per target, 20 unless given). New inputs go to a scratch folder, not the corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKZ_FUZZ=ON -DKZ_TESTS=OFF -DKZ_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target key_decoder_fuzzer run_fuzzer code_page_fuzzer
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in key_decoder run code_page; do
  scratch=$(mktemp -d)
  log="build-fuzz/${target}.log"
  echo "== ${target}_fuzzer for ${seconds}s"
  status=0
  "./build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/${target}-" "$scratch" "fuzz/corpus/$target" >"$log" 2>&1 ||
    status=$?
  rm -rf "$scratch"
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$log" >&2
    echo "${target}_fuzzer failed; the input is in build-fuzz/${target}-*" >&2
    exit 1
  fi
done
