#!/bin/bash
# A kiosk: the menu runs for good, with a clock on its frame (KZSAV) and, after ten minutes
# without a key, the screen saver showing the KZSAV text. Esc only brings the menu back; the
# last item leaves.
set -u
kz=${KZCHOOSE:-kzchoose}
export KZSAV=${KZSAV:-Touch any key to begin}
export KZH=${KZH:-Visitor information}

while :; do
  "$kz" MENU "T:Welcome" "Opening hours" "Find a room" "Leave the kiosk"
  case $? in
  1) clear && echo "Monday to Friday, 8:00 to 18:00." ;;
  2) clear && echo "Rooms 1 to 20 are on the ground floor." ;;
  3) clear && exit 0 ;;
  *) continue ;;  # Esc: the menu again
  esac
  read -r -t 30 -p "Press Enter to go back. " _ || true
done
