# What both Windows cross-builds share, given PRISM_MINGW_TRIPLET: Debian's mingw-w64 GCC
# with the win32 thread model (the program has one thread, and this model needs no
# libwinpthread, so the static link pulls in nothing but system DLLs).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${PRISM_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${PRISM_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${PRISM_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PRISM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
