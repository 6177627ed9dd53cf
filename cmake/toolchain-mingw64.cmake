# toolchain-mingw64.cmake: cross-builds the 64-bit Windows program with mingw-w64 and runs its
# test programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kMingwTriple x86_64-w64-mingw32)
# The posix thread model, which GoogleTest's std::mutex needs.
set(CMAKE_C_COMPILER ${kMingwTriple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kMingwTriple}-g++-posix)
set(CMAKE_RC_COMPILER ${kMingwTriple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kMingwTriple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program: no runtime DLL beyond those of Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and gtest_discover_tests start the test programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
