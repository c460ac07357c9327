# Runs `vektool MODE SCRIPT` and compares its standard output with the expected file, byte for byte.
execute_process(COMMAND ${VEKTOOL} ${MODE} ${SCRIPT}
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
