# The Debian package: built with CPack (or taken from DEB), unpacked with dpkg -x into a scratch root outside
# the build's folders, its files checked (the page that vektool pack packs with whole, no file naming a
# folder of the build), lintian asked where it is installed, the file type of Main.Vek asked of xdg-mime
# there, and the installed vektool made to pack a game that plays offline (tests/web/installed.test.mjs).
# Prints "SKIP:" where dpkg-deb is missing or the page is not built. Variables: BUILD (the build folder),
# SOURCE (the source folder), SITE (the page `make web` builds), WORK (a scratch folder), SANITIZED (a
# sanitized build), DEB (optional: a package to take).
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("SKIP: dpkg-deb is not installed")
  return()
endif()
if(NOT DEB AND NOT EXISTS ${SITE}/vek.wasm)
  message("SKIP: the page is not built (make web), and the package carries it")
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
# The scratch root lies outside the build's folders, which the installed vektool is kept from.
set(Temporary /tmp)
if(DEFINED ENV{TMPDIR})
  set(Temporary $ENV{TMPDIR})
endif()
execute_process(COMMAND mktemp -d ${Temporary}/vek-deb-XXXXXX OUTPUT_VARIABLE Scratch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
function(Fail Message)
  file(REMOVE_RECURSE ${Scratch})
  message(FATAL_ERROR "${Message}")
endfunction()
message("package: ${DEB}")
set(ROOT ${Scratch}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${DEB} ${ROOT} RESULT_VARIABLE Result ERROR_VARIABLE Output)
if(NOT Result EQUAL 0)
  Fail("dpkg-deb -x failed: ${Output}")
endif()

set(Expected
    usr/bin/vek usr/bin/vektool usr/share/man/man6/vek.6.gz usr/share/man/man1/vektool.1.gz
    usr/share/applications/vek.desktop usr/share/mime/packages/vek.xml usr/share/doc/vek/copyright
    usr/share/doc/vek/changelog.gz usr/share/vim/vimfiles/syntax/vek.vim
    usr/share/vim/vimfiles/ftdetect/vek.vim usr/share/vek/editors/vek.tmLanguage.json)
foreach(File ${Expected})
  if(NOT EXISTS ${ROOT}/${File})
    Fail("the package lacks /${File}")
  endif()
endforeach()
file(READ ${ROOT}/usr/share/applications/vek.desktop Desktop)
if(NOT Desktop MATCHES "\nExec=vek %f\n" OR NOT Desktop MATCHES "\nMimeType=text/x-vek;\n")
  Fail("the desktop entry does not open .Vek files with the player:\n${Desktop}")
endif()
# Its icon, in the icon theme every desktop falls back to.
if(NOT Desktop MATCHES "\nIcon=vek\n" OR NOT EXISTS ${ROOT}/usr/share/icons/hicolor/192x192/apps/vek.png
   OR NOT EXISTS ${ROOT}/usr/share/icons/hicolor/512x512/apps/vek.png)
  Fail("the desktop entry names no icon of the package's:\n${Desktop}")
endif()
execute_process(COMMAND ${DPKG_DEB} --field ${DEB} Package Version Section Maintainer Depends
                OUTPUT_VARIABLE Fields)
message("${Fields}")
if(NOT Fields MATCHES "Package: vek\n" OR NOT Fields MATCHES "Depends: .*libsdl2")
  Fail("unexpected control fields:\n${Fields}")
endif()
execute_process(COMMAND ${ROOT}/usr/bin/vek --version OUTPUT_VARIABLE Version RESULT_VARIABLE Result)
if(NOT Result EQUAL 0 OR NOT Version MATCHES "^vek [0-9]")
  Fail("the packaged player does not run: ${Version}")
endif()

# The page that vektool pack packs with, every file of it but the servers' compressed copies.
set(InstalledSite ${ROOT}/usr/share/vek/site)
foreach(Part vek.wasm index.html sw.js icons/icon-192.png fonts/slices.json)
  if(NOT EXISTS ${InstalledSite}/${Part})
    Fail("the package lacks the page's ${Part}")
  endif()
endforeach()
if(EXISTS ${SITE}/vek.wasm)
  file(GLOB_RECURSE Built RELATIVE ${SITE} ${SITE}/*)
  list(FILTER Built EXCLUDE REGEX "\\.(gz|br)$")
  foreach(File ${Built})
    if(NOT EXISTS ${InstalledSite}/${File})
      Fail("the package lacks the page's ${File}")
    endif()
  endforeach()
endif()
# No file of the package names a folder of the build: what it needs, it finds beside itself.
set(Hidden ${SOURCE})
foreach(Folder ${BUILD} ${SITE})
  set(Inside FALSE)
  foreach(Each ${Hidden})
    string(FIND "${Folder}/" "${Each}/" At)
    if(At EQUAL 0)
      set(Inside TRUE)
    endif()
  endforeach()
  if(NOT Inside)
    list(APPEND Hidden ${Folder})
  endif()
endforeach()
set(Patterns)
foreach(Each ${Hidden})
  list(APPEND Patterns -e ${Each})
endforeach()
if(SANITIZED)
  message("a sanitized build's programs name their sources in their reports: no search for the build's folders")
else()
  execute_process(COMMAND grep -rlF ${Patterns} ${ROOT} RESULT_VARIABLE Result OUTPUT_VARIABLE Naming)
  if(NOT Result EQUAL 1)
    Fail("files of the package name the build's folders (${Hidden}):\n${Naming}")
  endif()
endif()

# Lintian, where it is installed: no error and no warning (its notes are printed; those that stay are
# overridden in packaging/lintian-overrides, with the reasons).
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --pedantic --display-info --display-experimental ${DEB}
                  OUTPUT_VARIABLE Lint ERROR_VARIABLE Lint)
  message("lintian:\n${Lint}")
  if(Lint MATCHES "(^|\n)[EW]: ")
    Fail("lintian finds errors or warnings in the package")
  endif()
else()
  message("no lintian: the package is not linted")
endif()

# The file type, where the tools are: the database built from the package's own description alone, a game's
# script in three letter cases.
find_program(UPDATE_MIME update-mime-database)
find_program(XDG_MIME xdg-mime)
find_program(GIO gio)
if(NOT UPDATE_MIME OR NOT XDG_MIME OR NOT GIO)
  message("no xdg-mime, gio or update-mime-database: the file type is not asked")
else()
  execute_process(COMMAND ${UPDATE_MIME} ${ROOT}/usr/share/mime RESULT_VARIABLE Result)
  if(NOT Result EQUAL 0)
    Fail("update-mime-database failed on the package's file type")
  endif()
  foreach(Name Main.Vek MAIN.VEK main.vek)
    file(MAKE_DIRECTORY ${WORK}/game-${Name})
    file(WRITE ${WORK}/game-${Name}/${Name} "halt program\r\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=${ROOT}/usr/share
                            XDG_DATA_DIRS=${ROOT}/usr/share
                            ${XDG_MIME} query filetype ${WORK}/game-${Name}/${Name}
                    OUTPUT_VARIABLE Type OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT Type STREQUAL "text/x-vek")
      Fail("xdg-mime gives ${Name} the type \"${Type}\", not text/x-vek")
    endif()
  endforeach()
  # And the application that opens the type: the player's desktop entry.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=${ROOT}/usr/share
                          XDG_DATA_DIRS=${ROOT}/usr/share ${XDG_MIME} query default text/x-vek
                  OUTPUT_VARIABLE Application OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT Application STREQUAL "vek.desktop")
    Fail("xdg-mime opens text/x-vek with \"${Application}\", not vek.desktop")
  endif()
endif()

# The installed vektool packs a game, the build's folders out of its reach, and the pack plays offline.
find_program(NODE node)
if(NOT NODE OR NOT EXISTS ${SOURCE}/tests/web/node_modules/puppeteer-core)
  file(REMOVE_RECURSE ${Scratch})
  message("SKIP: no node or no page test packages (scripts/install-deps.sh web): the installed vektool "
          "does not pack")
  return()
endif()
list(JOIN Hidden ":" HiddenList)
execute_process(COMMAND ${CMAKE_COMMAND} -E env VEK_INSTALLED=${ROOT} VEK_HIDE=${HiddenList}
                        ${NODE} --test installed.test.mjs
                WORKING_DIRECTORY ${SOURCE}/tests/web RESULT_VARIABLE Result OUTPUT_VARIABLE Played
                ERROR_VARIABLE Played)
message("${Played}")
if(NOT Result EQUAL 0)
  Fail("the installed vektool's pack does not play")
endif()
file(REMOVE_RECURSE ${Scratch})
message("ok")
