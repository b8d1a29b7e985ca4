# Cross-building PrismChorus.scr for 64-bit Windows.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(PRISM_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
