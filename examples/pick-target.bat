@echo off
rem A menu whose answer is the chosen item's own text rather than its number: with KZOUT=text
rem kzchoose also writes the item on standard output, and for /f puts it in a variable, while
rem the menu itself is drawn on the console. Esc writes nothing, so the variable stays empty.
setlocal
set KZOUT=text
set target=
for /f "delims=" %%i in ('kzchoose MENU "T:Deploy to" staging "eu west" "us east"') do set target=%%i
echo.
if not defined target (
  echo Nothing deployed.
  exit /b 1
)
echo Deploying to %target%...
