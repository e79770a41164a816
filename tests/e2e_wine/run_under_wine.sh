#!/usr/bin/env bash
# One end-to-end test file of this tree's Windows build under Wine, for a row of tests/mutants/
# whose fault shows only in the whole program on a console: run from a build folder, it
# cross-builds kzchoose.exe in windows-e2e beside it (the first time whole, later only what
# changed) and runs the file's tests that the names given choose (all without names), with a
# Wine prefix of that build's own.
#
#   bash ../tests/e2e_wine/run_under_wine.sh test_wine.py Batch.test_if_errorlevel_branches
set -euo pipefail
file=$1
shift
source=$(cd "$(dirname "$0")/../.." && pwd)
build=$PWD/windows-e2e
cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
  -DKZ_WERROR=ON >/dev/null
cmake --build "$build" --target kzchoose -j "$(nproc)" >/dev/null
mkdir -p "$build/wineprefix"
export KZCHOOSE=$build/src/kzchoose.exe WINEPREFIX=$build/wineprefix WINEDEBUG=-all
python3 "$source/tests/e2e_wine/$file" "$@"
