# Cross build of kzchoose.exe for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, GCC 12): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake. The runtime is
# linked statically, so the .exe needs no DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kz_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kz_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kz_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${kz_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kz_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static, winpthread included: a lone kzchoose.exe runs anywhere.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The programs run on this machine through Wine (ctest, gtest discovery).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
