# Cross-build for 64-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DQUENDAL_WITH_UI=OFF -DBUILD_TESTING=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENDAL_MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread model: std::thread and friends work in it, and Debian builds it for both flavours.
find_program(CMAKE_CXX_COMPILER NAMES ${QUENDAL_MINGW_PREFIX}-g++-posix ${QUENDAL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QUENDAL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUENDAL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs no DLL from the compiler, so it runs anywhere (and under wine) as it is.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
