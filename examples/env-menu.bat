@echo off
rem A menu whose items come from the environment, so one batch file serves every office:
rem E:NAME takes the item's text from the variable NAME. A text given this way is shown as it
rem stands, even one that holds an option word such as "Debug lab", which written directly on
rem the command line would be taken as the DEBUG option.
setlocal
if not defined SITE1 set SITE1=Main office
if not defined SITE2 set SITE2=Warehouse
if not defined SITE3 set SITE3=Debug lab

kzchoose MENU "T:Connect to" E:SITE1 E:SITE2 E:SITE3 Quit
if errorlevel 4 goto none
if errorlevel 3 goto site3
if errorlevel 2 goto site2
if errorlevel 1 goto site1

:none
echo.
echo No site chosen.
exit /b 0

:site1
set site=%SITE1%
goto connect
:site2
set site=%SITE2%
goto connect
:site3
set site=%SITE3%

:connect
echo.
echo Connecting to %site%...
