# Cross-building PrismChorus.scr for 32-bit Windows, the target the saver was written for.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(PRISM_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
