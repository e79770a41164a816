#!/usr/bin/env bash
# Builds kzchoose with the benchmarks into build-bench and runs them all once: the presenter per
# update, the whole process next to its peers, the idle cost and key bytes in tmux, and the menu
# next to dialog, whiptail and fzf on a pseudo-terminal, and a question over a slow link next to
# dialog (the peers installed here with apt when missing and run as root; never by the tests),
# and where the start of a menu goes (strace, perf and hyperfine when they are installed).
# Measures only; the figures are printed, nothing is compared or written into the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-bench -DKZ_BENCH=ON -DKZ_TESTS=OFF ${KZ_CMAKE_FLAGS:-} >/dev/null
cmake --build build-bench -j "$jobs" --target kzchoose kz_bench_presenter kz_bench_code_page kz_bench_words \
  kz_bench_process
export KZCHOOSE="${KZCHOOSE:-$PWD/build-bench/src/kzchoose}"
# The same program with the terminfo library linked in (KZ_STATIC_TINFO), beside the default
# that loads the system's: what the shared library costs the first paint.
cmake -S . -B build-bench-static -DKZ_STATIC_TINFO=ON -DKZ_TESTS=OFF ${KZ_CMAKE_FLAGS:-} >/dev/null
cmake --build build-bench-static -j "$jobs" --target kzchoose
export KZCHOOSE_STATIC_TINFO="$PWD/build-bench-static/src/kzchoose"
# And without the hardening (KZ_HARDENING): what binding every symbol at start (-z now) costs.
cmake -S . -B build-bench-lazy -DKZ_HARDENING=OFF -DKZ_TESTS=OFF ${KZ_CMAKE_FLAGS:-} >/dev/null
cmake --build build-bench-lazy -j "$jobs" --target kzchoose
export KZCHOOSE_LAZY_BIND="$PWD/build-bench-lazy/src/kzchoose"

peers=()
for peer in dialog whiptail fzf; do
  command -v "$peer" >/dev/null || peers+=("$peer")
done
if [ ${#peers[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${peers[@]}" >/dev/null ||
      echo "bench: could not install ${peers[*]}; their columns are left out" >&2
  else
    echo "bench: ${peers[*]} missing (install them as root); their columns are left out" >&2
  fi
fi
# The floor of any first paint (a static program that writes one line), and the starter that
# stamps the time of each peer run's exec.
if cc -static -O2 -o build-bench/hello_static bench/hello_static.c 2>/dev/null; then
  export KZ_HELLO="$PWD/build-bench/hello_static"
fi
if cc -O2 -o build-bench/spawn_stamp bench/spawn_stamp.c; then
  export KZ_SPAWN_STAMP="$PWD/build-bench/spawn_stamp"
fi

echo
echo "== Presenter, per update (bytes = what one update sends, cells = cells that differ)"
build-bench/bench/kz_bench_presenter --benchmark_min_time=0.2
echo
echo "== The console's code page: selecting one (once a run), a UTF-8 argument into it"
build-bench/bench/kz_bench_code_page --benchmark_min_time=0.2
echo
echo "== A long menu's words inside the process (read, offered to the options, made items)"
build-bench/bench/kz_bench_words --benchmark_min_time=0.2
echo
echo "== Whole process, no controlling terminal"
build-bench/bench/kz_bench_process
echo
echo "== Waiting in a terminal"
python3 bench/idle_cpu.py
echo
echo "== Next to dialog, whiptail and fzf on an 80 x 25 pseudo-terminal"
python3 bench/peers.py
echo
echo "== A question over a slow link, next to dialog"
python3 bench/slow_link.py
echo
echo "== What KZOUT costs a long menu"
python3 bench/answer_cost.py
echo
echo "== Where the start of a menu goes (system calls, the dynamic loader, page faults, CPU)"
python3 bench/start_profile.py
# --version ends before the machine is made: the process's own floor, next to the static hello.
if command -v hyperfine >/dev/null; then
  echo
  echo "== --version next to the static hello (hyperfine, 300 runs each)"
  json=$(mktemp)
  hyperfine -N --warmup 20 --runs 300 --style none --export-json "$json" \
    "$KZCHOOSE --version" ${KZ_HELLO:+"$KZ_HELLO"} >/dev/null 2>&1
  python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("  %-60s mean %.3f ms, median %.3f ms" % (r["command"][-60:], r["mean"] * 1e3,
                                                    r["median"] * 1e3))' "$json"
  rm -f "$json"
fi
