# WindowsProgram.cmake: what makes the target quarnel a Windows program: the wide entry point,
# and the resources (manifest, icon, version), rebuilt whenever one of their sources changes.
target_link_options(quarnel PRIVATE -municode)

set(quarnel_icon "${CMAKE_BINARY_DIR}/res/quarnel.ico")
add_custom_command(
  OUTPUT "${quarnel_icon}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/res"
  COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/make-icon.sh"
          "${PROJECT_SOURCE_DIR}/res/quarnel-icon.txt" "${quarnel_icon}"
  DEPENDS "${PROJECT_SOURCE_DIR}/res/quarnel-icon.txt" "${PROJECT_SOURCE_DIR}/scripts/make-icon.sh"
  COMMENT "Drawing the program icon"
  VERBATIM)

set(quarnel_rc "${CMAKE_BINARY_DIR}/res/quarnel.rc")
configure_file("${PROJECT_SOURCE_DIR}/res/quarnel.rc.in" "${quarnel_rc}" @ONLY)
target_sources(quarnel PRIVATE "${quarnel_rc}" "${quarnel_icon}")
set_source_files_properties("${quarnel_rc}" PROPERTIES
  INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/res;${CMAKE_BINARY_DIR}/res"
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/res/quarnel.manifest;${quarnel_icon}")
