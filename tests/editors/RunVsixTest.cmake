# `make vsix`'s package, as VS Code would install it: built by scripts/vsix.sh into the build folder, unpacked,
# and its manifest read. Variables: SOURCE (the source folder), BUILD (the build folder), WORK (a scratch folder).
execute_process(COMMAND ${SOURCE}/scripts/vsix.sh ${BUILD} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scripts/vsix.sh failed (${status}); scripts/install-deps.sh installs Node.js and npm\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${BUILD}/vek.vsix WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BUILD}/vek.vsix is no zip")
endif()
set(extension ${WORK}/extension)
file(READ ${extension}/package.json manifest)

# Each (JSON path, its keys between "|", and value) the manifest must hold: the language, its files, its encoding and line breaks, the
# grammar, the language server's program, Play from here and the debugger.
set(expected
  "contributes|languages|0|id" "vek"
  "contributes|languages|0|extensions|0" ".Vek"
  "contributes|configurationDefaults|[vek]|files.encoding" "windows949"
  "contributes|configurationDefaults|[vek]|files.eol" "\r\n"
  "contributes|grammars|0|language" "vek"
  "contributes|grammars|0|path" "./syntaxes/vek.tmLanguage.json"
  "contributes|configuration|properties|vek.vektool|default" "vektool"
  "contributes|commands|0|command" "vek.playFromHere"
  "contributes|debuggers|0|type" "vek"
  "contributes|breakpoints|0|language" "vek"
  "contributes|debuggers|0|initialConfigurations|0|headless" "OFF"
  "main" "./extension.js")
list(LENGTH expected count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET expected ${i} where)
  list(GET expected ${j} value)
  string(REPLACE "|" ";" keys "${where}")
  string(JSON got ERROR_VARIABLE failure GET "${manifest}" ${keys})
  if(failure OR NOT got STREQUAL value)
    message(FATAL_ERROR "the package's manifest has ${where} = \"${got}\", not \"${value}\" ${failure}")
  endif()
endforeach()

# The grammar is the one of editors/, byte for byte; the command's title has its Korean translation; the
# language client and the code that starts it are in.
file(READ ${SOURCE}/editors/vek.tmLanguage.json grammar)
file(READ ${extension}/syntaxes/vek.tmLanguage.json packed)
if(NOT grammar STREQUAL packed)
  message(FATAL_ERROR "the package's grammar differs from editors/vek.tmLanguage.json")
endif()
file(READ ${extension}/package.nls.ko.json korean)
string(JSON title GET "${korean}" "command.playFromHere")
foreach(file extension.js language-configuration.json node_modules/vscode-languageclient/node.js)
  if(NOT EXISTS ${extension}/${file})
    message(FATAL_ERROR "the package lacks ${file}")
  endif()
endforeach()
if(EXISTS ${extension}/node_modules/@vscode/vsce)
  message(FATAL_ERROR "the package holds the packer, which it does not need")
endif()
message("ok: ${BUILD}/vek.vsix (Play from here: ${title})")
