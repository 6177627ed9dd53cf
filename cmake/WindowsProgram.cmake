# WindowsProgram.cmake: what makes a target a Windows program: the wide entry point, the resources
# (manifest, icon, version), rebuilt whenever one of their sources changes, and the stripped file
# that ships. Two programs are built from the same objects: quarnel.exe, which asks for
# administrator rights, and quarnel-user.exe, which runs with the rights of whoever starts it, so
# that a program without them can ask questions and preview edits.

set(quarnel_icon "${CMAKE_BINARY_DIR}/res/quarnel.ico")
add_custom_command(
  OUTPUT "${quarnel_icon}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/res"
  COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/make-icon.sh"
          "${PROJECT_SOURCE_DIR}/res/quarnel-icon.txt" "${quarnel_icon}"
  DEPENDS "${PROJECT_SOURCE_DIR}/res/quarnel-icon.txt" "${PROJECT_SOURCE_DIR}/scripts/make-icon.sh"
  COMMENT "Drawing the program icon"
  VERBATIM)
# One target draws the icon, so that the two programs' builds never draw it at once.
add_custom_target(quarnel_icon DEPENDS "${quarnel_icon}")

# Makes `target`, named `name` (name.exe), a Windows program whose manifest asks for
# `execution_level` (requireAdministrator or asInvoker).
function(quarnel_make_windows_program target name execution_level)
  target_link_options(${target} PRIVATE -municode)
  set(QUARNEL_PROGRAM_NAME "${name}")
  set(QUARNEL_EXECUTION_LEVEL "${execution_level}")
  set(manifest "${CMAKE_BINARY_DIR}/res/${name}.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/res/quarnel.manifest.in" "${manifest}" @ONLY)
  set(rc "${CMAKE_BINARY_DIR}/res/${name}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/res/quarnel.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  add_dependencies(${target} quarnel_icon)
  set_source_files_properties("${rc}" PROPERTIES
    INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/res"
    OBJECT_DEPENDS "${manifest};${quarnel_icon}")

  # The program ships without debug information or symbols (the static C++ runtime brings much
  # of it); they go to name.exe.debug beside it, which a debugger finds through the debug link.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>"
            "$<TARGET_FILE:${target}>.debug"
    COMMAND "${CMAKE_STRIP}" --strip-all "$<TARGET_FILE:${target}>"
    COMMAND "${CMAKE_OBJCOPY}" "--add-gnu-debuglink=$<TARGET_FILE:${target}>.debug"
            "$<TARGET_FILE:${target}>"
    WORKING_DIRECTORY "$<TARGET_FILE_DIR:${target}>"
    COMMENT "Stripping ${name}.exe, its debug information kept in ${name}.exe.debug"
    VERBATIM)
endfunction()

# The entry point is compiled once for both programs.
add_library(quarnel_main OBJECT src/cli/mainWin32.cpp)
target_link_libraries(quarnel_main PRIVATE quarnel_core quarnel_warnings)
target_link_libraries(quarnel PRIVATE quarnel_main)
quarnel_make_windows_program(quarnel quarnel requireAdministrator)

add_executable(quarnel-user)
target_link_libraries(quarnel-user PRIVATE quarnel_main quarnel_core quarnel_warnings)
quarnel_make_windows_program(quarnel-user quarnel-user asInvoker)
