#!/bin/sh
# A launcher: the menu comes back after each program, until Quit or Esc. The item's number is
# the exit status; the letters A, B, C and D choose at once.
set -u
kz=${KZCHOOSE:-kzchoose}

while :; do
  "$kz" MENU "T:Launcher" "Shell" "Files here" "Date and time" "Quit"
  case $? in
  1) "${SHELL:-/bin/sh}" ;;
  2) ls -l | "${PAGER:-less}" ;;
  3) echo && date && printf 'Press Enter to go back. ' && read -r _ ;;
  *) break ;;  # Quit, or Esc (status 0)
  esac
done
clear
