# tavrio_package(<target> SOURCES ... LINKS ... [PCH_WIDGETS])
# One static library per package, with precompiled Qt headers.
function(tavrio_package target)
  cmake_parse_arguments(ARG "PCH_WIDGETS" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC tavrio_settings ${ARG_LINKS})
  if(NOT ARG_PCH_WIDGETS)
    set_property(GLOBAL APPEND PROPERTY TAVRIO_HEADLESS_PACKAGES ${target})
  endif()
  if(ARG_PCH_WIDGETS)
    target_precompile_headers(${target} PRIVATE <QtWidgets/QtWidgets> <QtCore/QtCore>)
    tavrio_pch_checksum(${target} <QtWidgets/QtWidgets> <QtCore/QtCore>)
  else()
    target_precompile_headers(${target} PRIVATE <QtCore/QtCore>)
    tavrio_pch_checksum(${target} <QtCore/QtCore>)
  endif()
endfunction()

# tavrio_pch_checksum(<target> <headers>...): the checksum the compile cache
# hashes in place of <target>'s precompiled header. The header itself embeds
# absolute paths of the build folder, so hashing it would make every clone
# miss. The precompiled headers hold only system headers, so the checksum is
# what decides their content: the header list, the compiler, the build type
# and the installed versions of the libraries they come from.
function(tavrio_pch_checksum target)
  if(NOT CCACHE_PROGRAM)
    return()
  endif()
  set(inputs "${ARGN}" "${CMAKE_CXX_COMPILER_ID}" "${CMAKE_CXX_COMPILER_VERSION}" "${CMAKE_BUILD_TYPE}"
    "${Qt6_VERSION}" "${GTest_VERSION}" "${QCoro6_VERSION}" "${nlohmann_json_VERSION}")
  foreach(config Qt6Core_DIR Qt6Widgets_DIR Qt6Gui_DIR QCoro6Core_DIR GTest_DIR nlohmann_json_DIR)
    if(${config})
      file(GLOB config_files "${${config}}/*Config*.cmake")
      foreach(config_file IN LISTS config_files)
        file(TIMESTAMP "${config_file}" stamp "%s" UTC)
        list(APPEND inputs "${config_file}=${stamp}")
      endforeach()
    endif()
  endforeach()
  string(SHA256 sum "${inputs}")
  set(file "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch.hxx.pch.sum")
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL sum)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${sum}")
endfunction()

# Test code compiles at -O0 and bench code at -O1: the optimiser is most of
# their compile time, and both mostly call into the libraries' -O3 code.
set(TAVRIO_TEST_OPTIMIZE -O0)
set(TAVRIO_BENCH_OPTIMIZE -O1)
# Sanitised copies are unoptimised too: -O1 doubled their compile time, and
# they are a third of the whole build.
set(TAVRIO_SANITIZE_OPTIMIZE -O0)
set(TAVRIO_TEST_PCH_HEADERS
  <QtCore/QtCore> <gtest/gtest.h> <gmock/gmock.h> <qcoro/qcorotask.h> <nlohmann/json.hpp>)

# tavrio_test_code(<target>): a test binary or test support library; it reuses
# the one precompiled header of tavrio_test_pch (Qt Core, gtest, QCoro, json).
function(tavrio_test_code target)
  target_compile_options(${target} PRIVATE ${TAVRIO_TEST_OPTIMIZE})
  target_precompile_headers(${target} REUSE_FROM tavrio_test_pch)
endfunction()

# tavrio_tests(<target> SOURCES ... LINKS ... [GUI] [TIMEOUT seconds])
# One gtest binary, one ctest entry. GUI binaries run on the offscreen platform.
function(tavrio_tests target)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE tavrio_test_main_gui ${ARG_LINKS})
  else()
    target_link_libraries(${target} PRIVATE tavrio_test_main ${ARG_LINKS})
  endif()
  tavrio_test_code(${target})
  set_target_properties(${target} PROPERTIES TAVRIO_TIMEOUT ${ARG_TIMEOUT})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# Fails the configure step when a package that is not a view package reaches
# Qt6::Widgets through its links, however indirectly.
function(tavrio_check_headless_links)
  get_property(packages GLOBAL PROPERTY TAVRIO_HEADLESS_PACKAGES)
  foreach(package IN LISTS packages)
    set(queue ${package})
    set(seen)
    while(queue)
      list(POP_FRONT queue current)
      if(current IN_LIST seen OR NOT TARGET ${current})
        continue()
      endif()
      list(APPEND seen ${current})
      if(current STREQUAL "Qt6::Widgets")
        message(FATAL_ERROR "${package} links Qt6::Widgets; only view packages may")
      endif()
      get_target_property(type ${current} TYPE)
      set(links)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        list(APPEND queue ${link})
      endforeach()
    endwhile()
  endforeach()
endfunction()

# A ctest entry that fails when a file outside the view packages includes a
# Widgets header, in any spelling.
function(tavrio_add_widgets_include_check)
  get_target_property(dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER dirs INCLUDE REGEX "/QtWidgets$")
  list(GET dirs 0 widgets_dir)
  get_filename_component(qt_dir ${widgets_dir} DIRECTORY)
  set(other_dirs ${qt_dir}/QtCore ${qt_dir}/QtGui ${qt_dir}/QtNetwork ${qt_dir}/QtConcurrent ${qt_dir}/QtTest)
  string(REPLACE ";" "|" other_dirs "${other_dirs}")
  add_test(NAME widgets_only_in_views
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWIDGETS_DIR=${widgets_dir}
            "-DOTHER_DIRS=${other_dirs}" -P ${CMAKE_SOURCE_DIR}/cmake/check_widgets_includes.cmake)
  set_tests_properties(widgets_only_in_views PROPERTIES TIMEOUT 60)
endfunction()

# A ctest entry that fails on `co_return` of a member or a mutable reference.
function(tavrio_add_co_return_check)
  add_test(NAME co_return_copies
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_co_return_lvalues.cmake)
  set_tests_properties(co_return_copies PROPERTIES TIMEOUT 60)
endfunction()

# AddressSanitizer and UBSan copies of packages and test binaries, so memory
# and lifetime faults in coroutine code fail CI. Copies link the sanitised
# copies of their packages where one exists.
# No function-type check: clang 14 cannot emit it for some coroutine code
# ("Cannot represent a difference across sections").
set(TAVRIO_SANITIZE_FLAGS
  -fsanitize=address,undefined -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
set(TAVRIO_SANITIZE_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")

function(_tavrio_asan_setup copy original)
  get_target_property(sources ${original} SOURCES)
  get_target_property(dir ${original} SOURCE_DIR)
  set(absolute)
  foreach(source IN LISTS sources)
    if(IS_ABSOLUTE ${source})
      list(APPEND absolute ${source})
    else()
      list(APPEND absolute ${dir}/${source})
    endif()
  endforeach()
  set(${copy}_SOURCES ${absolute} PARENT_SCOPE)
endfunction()

function(_tavrio_asan_links copy original)
  get_target_property(links ${original} LINK_LIBRARIES)
  set(mapped)
  foreach(link IN LISTS links)
    if(TARGET ${link}_asan)
      list(APPEND mapped ${link}_asan)
    else()
      list(APPEND mapped ${link})
    endif()
  endforeach()
  get_target_property(definitions ${original} COMPILE_DEFINITIONS)
  if(definitions)
    target_compile_definitions(${copy} PRIVATE ${definitions})
  endif()
  target_compile_options(${copy} PRIVATE ${TAVRIO_SANITIZE_FLAGS} ${TAVRIO_SANITIZE_OPTIMIZE})
  target_link_options(${copy} PUBLIC -fsanitize=address,undefined)
  target_link_libraries(${copy} PUBLIC ${mapped})
endfunction()

# All sanitised code shares the precompiled header of tavrio_test_pch_asan.
function(_tavrio_asan_pch copy)
  target_precompile_headers(${copy} REUSE_FROM tavrio_test_pch_asan)
endfunction()

# tavrio_asan_library(<target>): <target>_asan, a sanitised copy of a library.
function(tavrio_asan_library target)
  _tavrio_asan_setup(copy ${target})
  add_library(${target}_asan STATIC ${copy_SOURCES})
  _tavrio_asan_links(${target}_asan ${target})
  _tavrio_asan_pch(${target}_asan)
endfunction()

# tavrio_asan_tests(<target>): <target>_asan, a sanitised copy of a test
# binary, with its own ctest entry.
function(tavrio_asan_tests target)
  _tavrio_asan_setup(copy ${target})
  add_executable(${target}_asan ${copy_SOURCES})
  _tavrio_asan_links(${target}_asan ${target})
  _tavrio_asan_pch(${target}_asan)
  # Sanitised code runs two to three times slower.
  get_target_property(timeout ${target} TAVRIO_TIMEOUT)
  math(EXPR timeout "${timeout} * 2")
  add_test(NAME ${target}_asan COMMAND ${target}_asan)
  set_tests_properties(${target}_asan PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIO_SOURCE_DIR=${CMAKE_SOURCE_DIR};${TAVRIO_SANITIZE_ENV}")
endfunction()
