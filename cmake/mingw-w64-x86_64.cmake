# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread needs). Everything is linked statically, the C++ runtime
# and winpthread included, so that the program needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WIREBRIEF_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WIREBRIEF_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WIREBRIEF_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${WIREBRIEF_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${WIREBRIEF_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
