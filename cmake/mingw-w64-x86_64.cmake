# Cross build for 64-bit Windows with Debian's MinGW-w64, posix flavour (the one whose libstdc++
# has std::thread and std::mutex). Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FOLVARIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FOLVARIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FOLVARIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FOLVARIX_MINGW}-windres)

# Headers and libraries only from the MinGW tree; programs (python3, makensis, zip) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${FOLVARIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine, quietly, in a Wine prefix of the test run's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wein)
