# The Debian package: built with CPack (or taken from DEB), unpacked into a scratch root with dpkg -x, its
# files checked, and the file type of Main.Vek asked of xdg-mime there. Prints "SKIP:" where dpkg-deb is
# missing. Variables: BUILD (the build folder), WORK (a scratch folder), DEB (optional: a package to take).
find_program(DPKG_DEB dpkg-deb)
find_program(CPACK cpack HINTS ${CMAKE_COMMAND}/..)
if(NOT DPKG_DEB)
  message("SKIP: dpkg-deb is not installed")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(NOT DEB)
  get_filename_component(CMAKE_BIN ${CMAKE_COMMAND} DIRECTORY)
  execute_process(COMMAND ${CMAKE_BIN}/cpack -G DEB -B ${WORK}/package --config ${BUILD}/CPackConfig.cmake
                  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
  if(NOT Result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${Output}")
  endif()
  file(GLOB DEB ${WORK}/package/*.deb)
endif()
message("package: ${DEB}")
set(ROOT ${WORK}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${DEB} ${ROOT} RESULT_VARIABLE Result ERROR_VARIABLE Output)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${Output}")
endif()

set(Expected
    usr/bin/vek usr/bin/vektool usr/share/man/man6/vek.6.gz usr/share/man/man1/vektool.1.gz
    usr/share/applications/vek.desktop usr/share/mime/packages/vek.xml usr/share/doc/vek/copyright
    usr/share/doc/vek/changelog.gz usr/share/vim/vimfiles/syntax/vek.vim
    usr/share/vim/vimfiles/ftdetect/vek.vim usr/share/vek/editors/vek.tmLanguage.json)
foreach(File ${Expected})
  if(NOT EXISTS ${ROOT}/${File})
    message(FATAL_ERROR "the package lacks /${File}")
  endif()
endforeach()
file(READ ${ROOT}/usr/share/applications/vek.desktop Desktop)
if(NOT Desktop MATCHES "\nExec=vek %f\n" OR NOT Desktop MATCHES "\nMimeType=text/x-vek;\n")
  message(FATAL_ERROR "the desktop entry does not open .Vek files with the player:\n${Desktop}")
endif()
execute_process(COMMAND ${DPKG_DEB} --field ${DEB} Package Version Section Depends OUTPUT_VARIABLE Fields)
message("${Fields}")
if(NOT Fields MATCHES "Package: vek\n" OR NOT Fields MATCHES "Depends: .*libsdl2")
  message(FATAL_ERROR "unexpected control fields:\n${Fields}")
endif()
execute_process(COMMAND ${ROOT}/usr/bin/vek --version OUTPUT_VARIABLE Version RESULT_VARIABLE Result)
if(NOT Result EQUAL 0 OR NOT Version MATCHES "^vek [0-9]")
  message(FATAL_ERROR "the packaged player does not run: ${Version}")
endif()

# The file type, where the tools are: the database built from the package's own description alone, a game's
# script in three letter cases.
find_program(UPDATE_MIME update-mime-database)
find_program(XDG_MIME xdg-mime)
find_program(GIO gio)
if(NOT UPDATE_MIME OR NOT XDG_MIME OR NOT GIO)
  message("no xdg-mime, gio or update-mime-database: the file type is not asked")
  return()
endif()
execute_process(COMMAND ${UPDATE_MIME} ${ROOT}/usr/share/mime RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "update-mime-database failed on the package's file type")
endif()
foreach(Name Main.Vek MAIN.VEK main.vek)
  file(MAKE_DIRECTORY ${WORK}/game-${Name})
  file(WRITE ${WORK}/game-${Name}/${Name} "halt program\r\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=${ROOT}/usr/share
                          XDG_DATA_DIRS=${ROOT}/usr/share ${XDG_MIME} query filetype ${WORK}/game-${Name}/${Name}
                  OUTPUT_VARIABLE Type OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT Type STREQUAL "text/x-vek")
    message(FATAL_ERROR "xdg-mime gives ${Name} the type \"${Type}\", not text/x-vek")
  endif()
endforeach()
# And the application that opens the type: the player's desktop entry.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=${ROOT}/usr/share
                        XDG_DATA_DIRS=${ROOT}/usr/share ${XDG_MIME} query default text/x-vek
                OUTPUT_VARIABLE Application OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT Application STREQUAL "vek.desktop")
  message(FATAL_ERROR "xdg-mime opens text/x-vek with \"${Application}\", not vek.desktop")
endif()
message("ok")
