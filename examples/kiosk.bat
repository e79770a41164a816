@echo off
rem A kiosk: the menu runs for good, with a clock on its frame (KZSAV) and, after ten minutes
rem without a key, the screen saver showing the KZSAV text. Esc only brings the menu back; the
rem last item leaves.
setlocal
if not defined KZSAV set KZSAV=Touch any key to begin
if not defined KZH set KZH=Visitor information

:menu
kzchoose MENU "T:Welcome" "Opening hours" "Find a room" "Leave the kiosk"
if errorlevel 3 goto leave
if errorlevel 2 goto rooms
if errorlevel 1 goto hours
rem Esc: the menu again.
goto menu

:hours
cls
echo Monday to Friday, 8:00 to 18:00.
pause
goto menu

:rooms
cls
echo Rooms 1 to 20 are on the ground floor.
pause
goto menu

:leave
cls
rem Leaving is the kiosk's normal end: errorlevel 0, as the shell version's.
exit /b 0
