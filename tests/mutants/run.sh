#!/usr/bin/env bash
# Puts each hand-made fault of tests/mutants/ into a scratch copy of the tree and runs the test
# that must catch it. A fault whose test still passes is a survivor; a row that cannot be
# applied, does not build, or whose test fails without the fault is broken. Either makes the run
# fail. The rows' format and what each outcome means are in tests/mutants/README.
#
#   tests/mutants/run.sh [-j COPIES] [--keep] [--check] [ROW.mutant...]
#
# Without rows, every tests/mutants/*.mutant. The tree copied is the working tree (its tracked
# files and the untracked ones git does not ignore), so a row can be checked before it is
# committed. COPIES scratch copies (default: a third of the processors, at most one a row) are
# each configured and built once; the rows are then taken from one queue, each by the next free
# copy: build, run the test without the fault, put the fault in, build what the test needs, run
# the test, take the fault back out. KZ_MUTANT_TIMEOUT (default 300 seconds) ends a test that hangs;
# a hang with the fault in place counts as caught. --keep leaves the scratch folder (its logs)
# in place. --check only checks the rows against the tree (their format, each find: once in its
# file), which takes a moment; the unit tests run it, so a change that moves a row's line is
# told to mend the row.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

processors=$(nproc 2>/dev/null || echo 2)
copies=
keep=
check_only=
rows=()
while [ $# -gt 0 ]; do
  case $1 in
    -j) copies=$2; shift 2 ;;
    -j*) copies=${1#-j}; shift ;;
    --keep) keep=1; shift ;;
    --check) check_only=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) rows+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
if [ ${#rows[@]} -eq 0 ]; then
  shopt -s nullglob
  rows=("$here"/*.mutant)
  shopt -u nullglob
fi
if [ ${#rows[@]} -eq 0 ]; then
  echo "run.sh: no rows in $here" >&2
  exit 2
fi
timeout_seconds=${KZ_MUTANT_TIMEOUT:-300}

# One row's fields, into row_comment, row_file, row_find, row_replace and row_test; a row that
# does not keep the format is named with what is wrong, and the run stops before any build.
parse_row() {
  local path=$1 line key value seen=" "
  row_comment= row_file= row_find= row_replace= row_test=
  local number=0
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    if [ "$number" = 1 ]; then
      case $line in
        '# '?*) row_comment=${line#\# }; continue ;;
        *) echo "$path:1: the first line is '# ' and what the fault is" >&2; return 1 ;;
      esac
    fi
    case $line in
      file:* | find:* | replace:* | test:*) ;;
      *) echo "$path:$number: not one of file:, find:, replace:, test:" >&2; return 1 ;;
    esac
    key=${line%%:*}
    value=${line#*:}
    value=${value# }
    case $seen in *" $key "*)
      echo "$path:$number: a second $key:" >&2; return 1 ;;
    esac
    seen="$seen$key "
    case $key in
      file) row_file=$value ;;
      find) row_find=$value ;;
      replace) row_replace=$value ;;
      test) row_test=$value ;;
    esac
  done <"$path"
  for key in file find replace test; do
    case $seen in *" $key "*) ;; *)
      echo "$path: no $key: line" >&2; return 1 ;;
    esac
  done
  if [ -z "$row_file" ] || [ -z "$row_find" ] || [ -z "$row_test" ]; then
    echo "$path: file:, find: and test: need a value" >&2
    return 1
  fi
  if [ "$row_find" = "$row_replace" ]; then
    echo "$path: replace: is the same text as find:" >&2
    return 1
  fi
  case /$row_file/ in
    //* | */../* | */./*)
      echo "$path: file: is a path inside the tree, without . or .." >&2; return 1 ;;
  esac
}

# Puts the row's replacement in place of the one occurrence of find: in the file. The texts go
# as bytes.
replace_once() {
  python3 - "$@" <<'EOF'
import os, sys
path, find, replace = sys.argv[1], os.fsencode(sys.argv[2]), os.fsencode(sys.argv[3])
with open(path, "rb") as f:
    data = f.read()
found = data.count(find)
if found != 1:
    sys.exit(f"find: occurs {found} times in {path}, not once")
with open(path, "wb") as f:
    f.write(data.replace(find, replace))
EOF
}

# Every row is checked against the tree before anything is built, all in one look at the files:
# each row's name, file and find: go to it separated by NUL bytes.
bad=0
finds=$(mktemp)
for row in "${rows[@]}"; do
  if parse_row "$row"; then
    printf '%s\0%s\0%s\0' "$row" "$root/$row_file" "$row_find" >>"$finds"
  else
    bad=1
  fi
done
python3 -c '
import os, sys
fields = sys.stdin.buffer.read().split(b"\0")[:-1]
broken = False
for i in range(0, len(fields), 3):
    row, path, find = (os.fsdecode(f) for f in fields[i:i + 3])
    try:
        with open(path, "rb") as f:
            found = f.read().count(fields[i + 2])
    except OSError as e:
        print(f"{row}: {path}: {e.strerror}", file=sys.stderr)
        broken = True
        continue
    if found != 1:
        print(f"{row}: find: occurs {found} times in {path}, not once", file=sys.stderr)
        broken = True
sys.exit(1 if broken else 0)
' <"$finds" || bad=1
rm -f "$finds"
if [ "$bad" != 0 ]; then
  echo "run.sh: broken rows; nothing was run" >&2
  exit 2
fi
if [ -n "$check_only" ]; then
  echo "${#rows[@]} rows apply to the tree"
  exit 0
fi

# A unit-test row takes a second or two; every other (the real binary driven, another build)
# takes longer: those go first, so that the short ones fill the copies at the end.
slow=() quick=()
for row in "${rows[@]}"; do
  parse_row "$row"
  case $row_test in
    tests/kz_tests\ *) quick+=("$row") ;;
    *) slow+=("$row") ;;
  esac
done
rows=("${slow[@]}" "${quick[@]}")

if [ -z "$copies" ]; then
  copies=$((processors / 3))
fi
if [ "$copies" -gt ${#rows[@]} ]; then
  copies=${#rows[@]}
fi
if [ "$copies" -lt 1 ]; then
  copies=1
fi
build_jobs=$(((processors + copies - 1) / copies))

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kz_mutants.XXXXXX")
if [ -z "$keep" ]; then
  trap 'rm -rf "$scratch"' EXIT
else
  echo "scratch folder: $scratch"
fi
mkdir -p "$scratch/results" "$scratch/logs"
echo 0 >"$scratch/next"
start=$SECONDS

# The tree as files: tracked and untracked, without what git ignores (build folders) and
# without the tracked files the working tree has deleted.
(cd "$root" && git ls-files -z -co --exclude-standard) |
  while IFS= read -r -d '' f; do [ -e "$root/$f" ] && printf '%s\0' "$f"; done \
    >"$scratch/files"

generator=()
if command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
# Each copy: the tree, and a build folder of its own inside it, built whole once.
prepare() {
  local copy=$scratch/copy-$1
  mkdir -p "$copy"
  (cd "$root" && tar --null -T "$scratch/files" -cf -) | tar -C "$copy" -xf -
  cmake -S "$copy" -B "$copy/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKZ_TESTS=ON \
    >"$scratch/logs/copy-$1.log" 2>&1 &&
    cmake --build "$copy/build" -j "$build_jobs" >>"$scratch/logs/copy-$1.log" 2>&1
}
copies_text="$copies scratch copies"
[ "$copies" != 1 ] || copies_text="1 scratch copy"
echo "building $copies_text (each with -j $build_jobs)"
pids=()
for ((i = 1; i <= copies; ++i)); do
  prepare "$i" &
  pids+=($!)
done
failed=0
for ((i = 1; i <= copies; ++i)); do
  if ! wait "${pids[i - 1]}"; then
    echo "copy $i does not build:" >&2
    tail -n 40 "$scratch/logs/copy-$i.log" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 2
echo "built in $((SECONDS - start)) s; running ${#rows[@]} rows"

# The next row's place in the queue, or nothing once the queue is empty.
take_row() {
  local n
  {
    flock 9
    n=$(<"$scratch/next")
    echo $((n + 1)) >"$scratch/next"
  } 9>"$scratch/next.lock"
  [ "$n" -lt ${#rows[@]} ] && echo "$n"
  return 0
}

# The row's test, run from the build folder with the binary's paths in its environment; its
# status.
run_test() {
  local build=$1 log=$2
  # (The shell's own word of a test that died by a signal goes to the log too.)
  {
    (cd "$build" && KZCHOOSE=$build/src/kzchoose KZ_BUILD_DIR=$build KZ_CMAKE=$(command -v cmake) \
      timeout -k 10 "$timeout_seconds" bash -c "$row_test" </dev/null)
  } >>"$log" 2>&1
}

# The targets a row's build needs: the unit tests alone, or everything for the rest.
targets_for() {
  case $row_test in
    *e2e* | *python* | *ctest* | *kzchoose*) echo all ;;
    *kz_tests*) echo kz_tests ;;
    *) echo all ;;
  esac
}

# One copy: rows from the queue until it is empty. Each row's outcome goes to results/, as
# "caught", "survived", or "broken: why".
worker() {
  local copy=$scratch/copy-$1 build=$scratch/copy-$1/build n row name log outcome status t0
  local saved=$scratch/saved-$1
  while n=$(take_row) && [ -n "$n" ]; do
    row=${rows[n]}
    name=$(basename "$row" .mutant)
    log=$scratch/logs/$n-$name.log
    parse_row "$row"
    t0=$SECONDS
    local target
    target=$(targets_for)
    {
      echo "== $row_comment"
      echo "== build without the fault"
    } >"$log"
    outcome=
    if ! cmake --build "$build" -j "$build_jobs" --target "$target" >>"$log" 2>&1; then
      outcome="broken: the copy does not build without the fault"
    else
      echo "== test without the fault: $row_test" >>"$log"
      run_test "$build" "$log" || outcome="broken: its test fails without the fault"
    fi
    if [ -z "$outcome" ]; then
      cp "$copy/$row_file" "$saved"
      echo "== the fault: $row_file" >>"$log"
      if ! replace_once "$copy/$row_file" "$row_find" "$row_replace" >>"$log" 2>&1; then
        outcome="broken: the fault cannot be put in"
      elif ! cmake --build "$build" -j "$build_jobs" --target "$target" >>"$log" 2>&1; then
        outcome="broken: it does not build with the fault"
      else
        echo "== test with the fault" >>"$log"
        status=0
        run_test "$build" "$log" || status=$?
        case $status in
          0) outcome=survived ;;
          124 | 137) outcome="caught: timed out" ;;
          126 | 127) outcome="broken: its test command was not found (status $status)" ;;
          *) outcome=caught ;;
        esac
      fi
      # Back as it was, newer than what was built from the fault, so that the next build
      # makes it again.
      cat "$saved" >"$copy/$row_file"
      touch "$copy/$row_file"
    fi
    echo "$outcome" >"$scratch/results/$n"
    local note=
    case $outcome in caught:*) note=" (${outcome#caught: })" ;; esac
    printf '%-9s %-44s %4d s%s\n' "${outcome%%:*}" "$name" $((SECONDS - t0)) "$note"
  done
}

pids=()
for ((i = 1; i <= copies; ++i)); do
  worker "$i" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || true
done

caught=0 survived=0 broken=0
for n in "${!rows[@]}"; do
  row=${rows[n]}
  name=$(basename "$row" .mutant)
  outcome=$(cat "$scratch/results/$n" 2>/dev/null || echo "broken: no outcome")
  case $outcome in
    caught*) caught=$((caught + 1)) ;;
    survived)
      survived=$((survived + 1))
      parse_row "$row"
      {
        echo
        echo "SURVIVED $row"
        echo "  $row_comment"
        echo "  test: $row_test"
        echo "  $row_file: $row_find"
        echo "  became:   $row_replace"
      } >&2
      ;;
    *)
      broken=$((broken + 1))
      {
        echo
        echo "BROKEN $row: ${outcome#broken: }"
        tail -n 30 "$scratch/logs/$n-$name.log" | sed 's/^/  /'
      } >&2
      ;;
  esac
done
echo
echo "${#rows[@]} rows: $caught caught, $survived survived, $broken broken" \
  "($((SECONDS - start)) s, $copies_text)"
[ "$survived" = 0 ] && [ "$broken" = 0 ]
