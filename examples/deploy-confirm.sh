#!/bin/sh
# A deploy step that asks first: Y deploys; N, Esc, or ten seconds without a key do not.
# kzchoose answers through its exit status, and "yes" is status 1: under `set -e` that would end
# the script, so the status is caught with `||` instead of being left to fail.
set -eu
kz=${KZCHOOSE:-kzchoose}
target=${1:-production}

answer=0
"$kz" ASK "Deploy to $target? " YN DEFAULT=N TIMEOUT=10 || answer=$?
echo
case $answer in
1) echo "Deploying to $target..." ;;  # the real deploy command goes here
2) echo "Not deployed." && exit 1 ;;
*) echo "Cancelled." && exit 1 ;;     # Esc (or an error: kzchoose shows its message)
esac
