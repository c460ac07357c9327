# Runs GrammarTest.js under Node.js with the grammar libraries editors use, fetched once by `npm ci` from the
# lockfile into the build folder (the source tree stays clean).
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${WORK})
if(NOT EXISTS ${WORK}/node_modules/vscode-textmate/package.json OR
   NOT EXISTS ${WORK}/node_modules/vscode-oniguruma/package.json)
  execute_process(COMMAND npm ci --no-audit --no-fund WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "npm ci failed (${status}); scripts/install-deps.sh installs Node.js and npm\n${out}${err}")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${WORK}/node_modules
                        node ${SOURCE}/GrammarTest.js ${GRAMMAR} ${SOURCE}/sample.Vek
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the grammar gives sample.Vek other scopes than expected")
endif()
