# nlohmann/json, header-only, as the interface target quarnel_json.
add_library(quarnel_json INTERFACE)
if(NOT CMAKE_CROSSCOMPILING)
  # Debian's nlohmann-json3-dev (scripts/install-deps.sh).
  find_package(nlohmann_json 3 REQUIRED)
  target_link_libraries(quarnel_json INTERFACE nlohmann_json::nlohmann_json)
else()
  # The same package's headers (scripts/install-windows-deps.sh), seen by the cross compiler
  # through a folder that holds nothing but a link to them: the build machine's include folder
  # holds its own C library's headers, which must never reach a Windows build.
  set(QUARNEL_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann/json's headers")
  if(NOT EXISTS "${QUARNEL_JSON_HEADERS}/json.hpp")
    message(FATAL_ERROR "No nlohmann/json headers in ${QUARNEL_JSON_HEADERS}: "
                        "run scripts/install-windows-deps.sh")
  endif()
  set(json_include "${CMAKE_BINARY_DIR}/_deps/json-include")
  file(MAKE_DIRECTORY "${json_include}")
  file(CREATE_LINK "${QUARNEL_JSON_HEADERS}" "${json_include}/nlohmann" SYMBOLIC)
  target_include_directories(quarnel_json SYSTEM INTERFACE "${json_include}")
endif()
