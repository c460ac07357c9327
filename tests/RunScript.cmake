# Runs `vektool MODE NAME` in the script's own folder, NAME being the script's base name, so that output
# naming the file holds no absolute path, and compares its standard output with the expected file, byte
# for byte. For check, the exit status must also say whether anything was found (1) or not (0).
get_filename_component(folder ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME)
execute_process(COMMAND ${VEKTOOL} ${MODE} ${name} WORKING_DIRECTORY ${folder}
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  string(REPLACE ".${MODE}" ".${MODE}.actual" actual_file ${EXPECTED})
  get_filename_component(actual_name ${actual_file} NAME)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${actual_name} "${actual}")
  message(FATAL_ERROR "vektool ${MODE} ${SCRIPT} differs from ${EXPECTED}\n"
                      "(exit ${status}; actual output in ${CMAKE_CURRENT_BINARY_DIR}/${actual_name})\n"
                      "--- expected\n${expected}--- actual\n${actual}--- stderr\n${errors}")
endif()
if(MODE STREQUAL "check")
  if(expected STREQUAL "")
    set(expected_status 0)
  else()
    set(expected_status 1)
  endif()
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "vektool check ${SCRIPT} exited with ${status}, not ${expected_status}\n${errors}")
  endif()
endif()
