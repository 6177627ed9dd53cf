# WindowsProgram.cmake: what makes the target quarnel a Windows program: the wide entry point,
# the resources (manifest, icon, version), rebuilt whenever one of their sources changes, and
# the stripped file that ships.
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

# The program ships without debug information or symbols (the static C++ runtime brings much of
# it); they go to quarnel.exe.debug beside it, which a debugger finds through the debug link.
add_custom_command(TARGET quarnel POST_BUILD
  COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:quarnel>"
          "$<TARGET_FILE:quarnel>.debug"
  COMMAND "${CMAKE_STRIP}" --strip-all "$<TARGET_FILE:quarnel>"
  COMMAND "${CMAKE_OBJCOPY}" "--add-gnu-debuglink=$<TARGET_FILE:quarnel>.debug"
          "$<TARGET_FILE:quarnel>"
  WORKING_DIRECTORY "$<TARGET_FILE_DIR:quarnel>"
  COMMENT "Stripping quarnel.exe, its debug information kept in quarnel.exe.debug"
  VERBATIM)
