# GoogleTestFromSource.cmake: GoogleTest and GoogleMock compiled from Debian's sources for the
# target system; it names its targets GTest::gtest, GTest::gtest_main and GTest::gmock itself, as
# find_package(GTest) does on the build machine.
set(QUARNEL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${QUARNEL_GOOGLETEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest-build"
                 EXCLUDE_FROM_ALL)
