# The Makefile's targets that run what the build made: every path in the build folder that their commands
# name (as `make -n` prints them, nothing run) is there once the build is done. Variables: SOURCE (the
# source folder, with the Makefile), BUILD (this build folder), TARGETS (the targets to ask).
foreach(Target ${TARGETS})
  execute_process(COMMAND make -n -C ${SOURCE} ${Target} BUILD=${BUILD} RESULT_VARIABLE Result
                  OUTPUT_VARIABLE Commands ERROR_VARIABLE Commands)
  if(NOT Result EQUAL 0)
    message(FATAL_ERROR "make -n ${Target} failed:\n${Commands}")
  endif()
  string(REGEX MATCHALL "${BUILD}/[^ \t\n'\";&|)]*" Paths "${Commands}")
  foreach(Path ${Paths})
    if(NOT EXISTS ${Path})
      message(FATAL_ERROR "make ${Target} runs ${Path}, which the build does not make:\n${Commands}")
    endif()
  endforeach()
endforeach()
