# EndToEndCases.cmake: one ctest test for every end-to-end case that a launcher runs.
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

set(quarnel_case_runner "${CMAKE_CURRENT_LIST_DIR}/CaseRunner.py")
set(quarnel_case_files
  Blocks.cases
  Causes.cases
  Check.cases
  CommandLine.cases
  DefaultText.cases
  EntryFile.cases
  Errors.cases
  HostileFiles.cases
  HostsFile.cases
  InvalidCommandLine.cases
  Json.cases
  Maintenance.cases
  Output.cases
  Questions.cases
  Preview.cases
  SingleEntry.cases
  Usage.cases
)
list(TRANSFORM quarnel_case_files PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
# The defines that case files include.
set(quarnel_case_includes
  "${CMAKE_CURRENT_LIST_DIR}/DefaultHostsText.defines"
  "${CMAKE_CURRENT_LIST_DIR}/ForeignSections.defines"
)

# Adds the test <prefix>.<File>.<Case> for each case of the files above that runs on `launcher`
# (native or wine), started by the runner with the remaining arguments, and names the tests in
# `tests_variable`. The runner reads the files here, so an added case is a new test at once.
function(quarnel_add_end_to_end_cases prefix tests_variable launcher)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${quarnel_case_files} ${quarnel_case_includes} "${quarnel_case_runner}")
  set(tests)
  foreach(case_file IN LISTS quarnel_case_files)
    execute_process(
      COMMAND "${Python3_EXECUTABLE}" "${quarnel_case_runner}" --launcher ${launcher} --list
              "${case_file}"
      OUTPUT_VARIABLE names ERROR_VARIABLE error RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${case_file}: ${error}")
    endif()
    string(REGEX MATCHALL "[^\n]+" names "${names}")
    foreach(name IN LISTS names)
      string(REGEX REPLACE "^[^.]*\\." "" case_name "${name}")
      add_test(NAME ${prefix}.${name}
               COMMAND "${Python3_EXECUTABLE}" "${quarnel_case_runner}" --launcher ${launcher}
                       ${ARGN} "${case_file}" ${case_name})
      list(APPEND tests ${prefix}.${name})
    endforeach()
  endforeach()
  set(${tests_variable} ${tests} PARENT_SCOPE)
endfunction()
