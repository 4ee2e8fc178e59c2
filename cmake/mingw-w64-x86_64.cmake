# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix-threads variant, which
# Qt needs for std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PALMORA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PALMORA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PALMORA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PALMORA_MINGW}-windres)
# The gcc wrappers understand objects built with -flto as well.
set(CMAKE_AR ${PALMORA_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PALMORA_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${PALMORA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
