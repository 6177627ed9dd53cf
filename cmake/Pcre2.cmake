# PCRE2 with 16-bit code units, as the imported target quarnel_pcre2.
add_library(quarnel_pcre2 INTERFACE)
target_compile_definitions(quarnel_pcre2 INTERFACE PCRE2_CODE_UNIT_WIDTH=16)
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET libpcre2-16)
  target_link_libraries(quarnel_pcre2 INTERFACE PkgConfig::PCRE2_16)
else()
  # Windows: Debian's own PCRE2 sources, fetched by scripts/install-windows-deps.sh, built here
  # as one static library with 16-bit code units and the JIT.
  set(QUARNEL_PCRE2_SOURCE_DIR "${CMAKE_BINARY_DIR}/_deps/pcre2-10.42" CACHE PATH
      "Unpacked PCRE2 sources for the Windows build")
  if(NOT EXISTS "${QUARNEL_PCRE2_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No PCRE2 sources in ${QUARNEL_PCRE2_SOURCE_DIR}: "
                        "run scripts/install-windows-deps.sh ${CMAKE_BINARY_DIR}")
  endif()
  set(PCRE2_BUILD_PCRE2_8 OFF CACHE BOOL "" FORCE)
  set(PCRE2_BUILD_PCRE2_16 ON CACHE BOOL "" FORCE)
  set(PCRE2_BUILD_PCRE2_32 OFF CACHE BOOL "" FORCE)
  set(PCRE2_SUPPORT_JIT ON CACHE BOOL "" FORCE)
  set(PCRE2_BUILD_PCRE2GREP OFF CACHE BOOL "" FORCE)
  set(PCRE2_BUILD_TESTS OFF CACHE BOOL "" FORCE)
  set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
  set(BUILD_STATIC_LIBS ON CACHE BOOL "" FORCE)
  add_subdirectory("${QUARNEL_PCRE2_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/pcre2-build"
                   EXCLUDE_FROM_ALL)
  # pcre2-16-static carries PCRE2_STATIC and the generated pcre2.h to its users.
  target_link_libraries(quarnel_pcre2 INTERFACE pcre2-16-static)
endif()
