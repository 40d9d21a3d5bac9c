# Cross build for 32-bit Windows with mingw-w64: what ships.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(WD_MINGW_PREFIX i686-w64-mingw32)
set(WD_WINE_BUILD mingw)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# Every Windows the utility is for runs on the 80486: no instruction newer
# than its (the compiler's default is the Pentium Pro, whose CMOV and FCOMI
# a 486, Pentium or K6 cannot run). The top-level list applies it to all
# code; a variable rather than CMAKE_C_FLAGS_INIT, which an existing build
# folder's cache would keep from before.
set(WD_TARGET_FLAGS -march=i486)
