#!/bin/sh
# A menu whose answer is the chosen item's own text rather than its number: with KZOUT=text the
# program also writes the item on standard output once the terminal is put back, so $(...)
# catches it while the menu itself is drawn on the terminal. Esc writes nothing, so an empty
# answer means that nothing was chosen. The exit status is still the item's number, so the
# "|| true" keeps a choice from ending a script that runs under set -e.
kz=${KZCHOOSE:-kzchoose}
target=$(KZOUT=text "$kz" MENU "T:Deploy to" staging "eu west" "us east") || true
echo  # the menu leaves the cursor on its bottom line: a new line before writing
if [ -z "$target" ]; then
  echo "Nothing deployed."
  exit 1
fi
echo "Deploying to $target..."
