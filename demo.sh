#!/usr/bin/env bash
# Builds kzchoose and runs a small demonstration: a menu, then a question.
set -euo pipefail
cd "$(dirname "$0")"
# Its own build folder with the tests off: the demonstration needs no GoogleTest. The build
# shows its progress; the first one takes a minute or so.
echo "Building kzchoose in build-demo/ ..."
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKZ_TESTS=OFF >/dev/null
cmake --build build-demo -j "$(nproc 2>/dev/null || echo 2)" --target kzchoose
kz=./build-demo/src/kzchoose
export KZSAV="Back soon"
set +e
"$kz" MENU "T:Demo Menu" "Edit a file" "List the directory" "Show the date" Quit
choice=$?
"$kz" ASK "You chose item $choice. Try again? " YN DEFAULT=N TIMEOUT=10
again=$?
set -e
# Each run leaves the cursor at the start of the bottom row: a new line before writing.
echo
echo "menu exit status: $choice, question exit status: $again"
