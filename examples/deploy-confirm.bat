@echo off
rem A deploy step that asks first: Y deploys; N, Esc, or ten seconds without a key do not.
rem kzchoose answers through the errorlevel: 1 for Y, 2 for N, 0 for Esc.
setlocal
set target=%~1
if "%target%"=="" set target=production

kzchoose ASK "Deploy to %target%? " YN DEFAULT=N TIMEOUT=10
rem The run ends on the bottom row: a new line first. ECHO leaves the errorlevel as it is.
echo.
if errorlevel 2 goto no
if errorlevel 1 goto yes
echo Cancelled.
exit /b 1

:yes
rem The real deploy command goes here.
echo Deploying to %target%...
exit /b 0

:no
echo Not deployed.
exit /b 1
