#!/bin/sh
# A menu whose items come from the environment, so one script serves every office: E:NAME takes
# the item's text from the variable NAME. Names are looked up in upper case, so keep them upper
# case. A text given this way is shown as it stands, even one that holds an option word such as
# "Debug lab", which written directly on the command line would be taken as the DEBUG option.
set -u
kz=${KZCHOOSE:-kzchoose}
: "${SITE1:=Main office}" "${SITE2:=Warehouse}" "${SITE3:=Debug lab}"
export SITE1 SITE2 SITE3

"$kz" MENU "T:Connect to" E:SITE1 E:SITE2 E:SITE3 Quit
choice=$?
echo  # the menu leaves the cursor on its bottom line: a new line before writing
case $choice in
1) site=$SITE1 ;;
2) site=$SITE2 ;;
3) site=$SITE3 ;;
*) echo "No site chosen." && exit 0 ;;
esac
echo "Connecting to $site..."
