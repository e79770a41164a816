@echo off
rem A launcher: the menu comes back after each program, until Quit or Esc. The item's number is
rem the errorlevel; the letters A, B, C and D choose at once.
:menu
kzchoose MENU "T:Launcher" "Command prompt" "Files here" "Date and time" "Quit"
rem From the highest item down: IF ERRORLEVEL n holds for n and above.
if errorlevel 4 goto end
if errorlevel 3 goto clock
if errorlevel 2 goto files
if errorlevel 1 goto prompt
goto end

:prompt
cls
echo Type EXIT to go back to the menu.
cmd /k
goto menu

:files
cls
dir /w
pause
goto menu

:clock
cls
date /t
time /t
pause
goto menu

:end
cls
