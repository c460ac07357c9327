# The player's catalogues: every po/*.po becomes a table in the player (C++) and, for the page, an ES module.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB VEK_PO_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)

# Writes the C++ table to CPP and, when JS is given, the page's module to JS.
function(vek_words_table CPP JS)
  set(outputs ${CPP})
  set(js_option)
  if(JS)
    list(APPEND outputs ${JS})
    set(js_option --js ${JS})
  endif()
  add_custom_command(OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/po/words.py table --cpp ${CPP} ${js_option} ${VEK_PO_FILES}
    DEPENDS ${PROJECT_SOURCE_DIR}/po/words.py ${VEK_PO_FILES} VERBATIM)
endfunction()
