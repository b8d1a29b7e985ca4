# Cross-building PrismChorus.scr for 64-bit Windows with Debian's mingw-w64 (GCC, win32
# thread model: the program has one thread, and this model needs no libwinpthread, so the
# static link pulls in nothing but system DLLs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(PRISM_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${PRISM_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${PRISM_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${PRISM_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PRISM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
