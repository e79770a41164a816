#!/usr/bin/env bash
# The Windows unit tests of this tree under Wine, for a row of tests/mutants/ whose fault is in
# the Windows platform: run from a build folder, it cross-builds kz_tests.exe in windows-tests
# beside it (the first time whole, later only what changed) and runs the tests the gtest filter
# names, with a Wine prefix of that build's own.
#
#   bash ../tests/windows/run_under_wine.sh 'ConsolePresenter.*'
set -euo pipefail
filter=${1:-*}
source=$(cd "$(dirname "$0")/../.." && pwd)
build=$PWD/windows-tests
cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
  -DKZ_WERROR=ON >/dev/null
cmake --build "$build" --target kz_tests -j "$(nproc)" >/dev/null
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
# One wine server for the run, with no standard stream of the caller's, ended at the end (the
# first wine start makes the prefix in the folder).
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
wine "$build/tests/kz_tests.exe" --gtest_filter="$filter" --gtest_brief=1
