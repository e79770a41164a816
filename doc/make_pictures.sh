#!/usr/bin/env bash
# Makes the README's pictures from real runs: kzchoose in tmux at 80 x 25, each screen captured
# with its colours (capture-pane -e) and turned into SVG by ansi_svg.py.
#
#   doc/make_pictures.sh [output folder]     (default: doc/pictures)
#
# KZCHOOSE names the binary to run; without it the build in build/ is made first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "${1:-$here/pictures}" && cd "${1:-$here/pictures}" && pwd)
if [ -z "${KZCHOOSE:-}" ]; then
  cmake -S "$here/.." -B "$here/../build" >/dev/null
  cmake --build "$here/../build" -j "$(nproc 2>/dev/null || echo 2)" --target kzchoose >/dev/null
  KZCHOOSE=$here/../build/src/kzchoose
fi
kz=$(cd "$(dirname "$KZCHOOSE")" && pwd)/$(basename "$KZCHOOSE")

work=$(mktemp -d)
runs=0
socket=$work/tmux-0.sock
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

tmux_() { tmux -S "$socket" -f /dev/null "$@"; }

# Runs the shell command in a fresh 80 x 25 window with a plain environment. Each run gets a
# server of its own: a new session on the socket of a server that is still shutting down fails.
start() {
  tmux_ kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket=$work/tmux-$runs.sock
  tmux_ -u new-session -d -x 80 -y 25 -s pictures env -i LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    TERM=screen HOME="$work" PATH=/usr/local/bin:/usr/bin:/bin KZ="$kz" "$@" \
    bash --norc -c "cd / && clear && $command; exec sleep 600"
  tmux_ set-option -g status off >/dev/null
}

# Waits (at most five seconds) until the window shows the text.
wait_for() {
  local deadline=$((SECONDS + 5))
  until tmux_ capture-pane -p -t pictures | grep -qF -- "$1"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "make_pictures: no \"$1\" on the screen" >&2
      tmux_ capture-pane -p -t pictures >&2
      exit 1
    fi
    sleep 0.05
  done
}

# Captures the window (its first rows rows) into out/name.svg.
capture() {
  local name=$1 rows=$2 title=$3
  tmux_ capture-pane -p -e -t pictures |
    python3 "$here/ansi_svg.py" --columns 80 --rows "$rows" --title "$title" >"$out/$name.svg"
}

# The menu with its clock; then F1's information screen.
command='"$KZ" MENU "T:Main Menu" "Edit a file" "List the directory" "Show the date" \
  "Back up the home folder" Quit'
start KZSAV="Back soon"
wait_for "A. Edit a file"
wait_for "M ═"  # the clock
capture menu 25 "kzchoose MENU: the menu screen with its clock"
tmux_ send-keys -t pictures F1
wait_for "Press Any Key"
capture info 25 "kzchoose MENU: the information screen after F1"

# A question with its countdown, after a deploy script's own output.
command='printf "\$ ./deploy.sh staging\nBuilding release 2.2 ... done\nRunning the tests ... 200 passed\n"; "$KZ" ASK "Deploy to staging? " YN DEFAULT=N TIMEOUT=10'
start
wait_for "(8)"
capture ask 6 "kzchoose ASK: a question with its countdown"

echo "pictures in $out: menu.svg info.svg ask.svg"
