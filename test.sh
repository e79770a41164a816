#!/usr/bin/env bash
# Builds kzchoose and its tests, then runs every test: the unit tests and the end-to-end runs
# of the real binary in tmux. The build folder's settings that decide what is tested are set
# here each time: a folder configured once without the tests must not leave old tests to run.
# KZ_TEST_BUILD names another build folder than build; --configure-only stops after configuring
# it (the tests of this script use it).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
build=${KZ_TEST_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKZ_TESTS=ON ${KZ_CMAKE_FLAGS:-} \
  >/dev/null
if [ "${1:-}" = --configure-only ]; then
  exit 0
fi
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
