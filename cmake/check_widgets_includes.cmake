# cmake -DSOURCE_DIR=<tree> -DWIDGETS_DIR=<QtWidgets include dir> -DOTHER_DIRS=<dir|dir|...> -P check_widgets_includes.cmake
# Fails when a file outside the view packages includes a Widgets header in
# any spelling: <QtWidgets>, <QtWidgets/...>, <QWidget>, <qwidget.h>, ...
# A header that Widgets only forwards from another Qt module does not count.
cmake_minimum_required(VERSION 3.25)

# Where Widgets may be used: the view packages, their tests and benches, and
# the entry point of GUI test binaries.
set(allowed
  "^ui_kit/" "^editor/" "^mindmap/"
  "^bench/ui_kit/" "^bench/editor/" "^bench/mindmap/" "^bench/note_edit/" "^bench/doc_import/"
  "^bench/terminal/" "^bench/settings/" "^bench/mind_note/" "^bench/doc_tree/" "^bench/task_tree/" "^bench/chat_render/" "^bench/chat_long_reply/"
  "^app/main\\.cpp$" "^app/widgets/" "^app/startup/" "^app/view" "^app/route" "^app/theme/"
  "^app/tests/widgets/" "^app/tests/startup/" "^app/tests/view" "^app/tests/route" "^app/tests/theme/"
  "^base/testing/test_main_gui\\.cpp$"
  "^bench/search/" "^bench/mobile_search/" "^bench/mobile_note_edit/" "^bench/ai_team/"
  "^bench/mobile_file_transfer/" "^bench/mobile_doc_tree/" "^bench/mobile_chat_open/" "^bench/note_list/" "^bench/mobile_note_tab/"
  "^bench/import_list/" "^bench/mobile_doc_repo/")

file(GLOB widget_headers RELATIVE ${WIDGETS_DIR} ${WIDGETS_DIR}/*)
string(REPLACE "|" ";" OTHER_DIRS "${OTHER_DIRS}")
set(forwarded)
foreach(dir IN LISTS OTHER_DIRS)
  file(GLOB names RELATIVE ${dir} ${dir}/*)
  list(APPEND forwarded ${names})
endforeach()
list(REMOVE_ITEM widget_headers ${forwarded})
list(LENGTH widget_headers count)
if(count LESS 100)
  message(FATAL_ERROR "too few Widgets headers found in ${WIDGETS_DIR} (${count})")
endif()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc)
set(violations)
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|\\.git|node_modules)/")
    continue()
  endif()
  set(permitted FALSE)
  foreach(pattern IN LISTS allowed)
    if(source MATCHES "${pattern}")
      set(permitted TRUE)
      break()
    endif()
  endforeach()
  if(permitted)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    string(REGEX REPLACE "^QtWidgets/" "" name "${header}")
    if(header MATCHES "^QtWidgets(/|$)" OR (NOT name MATCHES "/" AND name IN_LIST widget_headers))
      list(APPEND violations "${source}: #include <${header}>")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Widgets headers outside the view packages:\n  ${text}")
endif()
message(STATUS "No Widgets header outside the view packages (${count} header names checked)")
