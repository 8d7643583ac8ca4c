# Unity builds: a target's .cpp files compile in batches of
# TAVRIO_UNITY_BATCH per translation unit, which spares parsing the same
# headers once per file. The batch files include each source by its path under
# the source root, not by its absolute path (as CMake's own UNITY_BUILD
# does), so a clone in another folder still hits the compile cache.
# Batches never span two folders (a small folder joins its parent), so a new
# file reshuffles only its own folder's batches.
# Files that define the same file-level name go to different batches, a file
# that defines a macro before an include is the last of its batch, and one that
# opens a helper namespace for the whole file shares batches only with files
# that open the same ones. A file that still cannot share a translation unit
# (a local name that meets a name of another file's headers) is best fixed by
# renaming the local name. Files that may share batches only among themselves
# name their group with
#   set_source_files_properties(<files> PROPERTIES TAVRIO_UNITY_GROUP <name>)
# and a file that can share none stays out with
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# in the CMakeLists.txt that lists it. Generated files, files outside the source
# tree and files an unbatched target of the same folder also compiles stay
# out by themselves. Configure with -DTAVRIO_UNITY=OFF to compile every
# file on its own, e.g. to find a file-local name that clashes, and with
# -DTAVRIO_UNITY_EXPLAIN=ON to have the configure step say which name keeps
# a file out of a batch.
option(TAVRIO_UNITY "Compile each target's .cpp files in batches" ON)
option(TAVRIO_UNITY_EXPLAIN "Say at configure time why files go to separate batches" OFF)
set(TAVRIO_UNITY_BATCH 8)
# A folder with fewer files than this (its subfolders included) is batched
# with its parent folder: files that define the same helper names need
# others to share their batches with.
set(TAVRIO_UNITY_GROUP 40)
# Namespaces a file may open with a using-directive and still share its batch
# with later files: the packages' own and the shared helper sets, whose names
# are made to coexist. A file's own text or mock-up helpers are not.
set(TAVRIO_UNITY_OPEN_NAMESPACES "base|crdt|cloud_client|local_store|backup|html_import|ui_kit|editor|mindmap|agent")
string(APPEND TAVRIO_UNITY_OPEN_NAMESPACES
  "|map_fields|element_json|any_values|project_record|settings_paint|work_popups|mcp_text|global_search")

# tavrio_unity(<target>): batches <target>'s sources once its folder's
# CMakeLists.txt is done, so sources added later with target_sources count.
function(tavrio_unity target)
  if(TAVRIO_UNITY)
    set_property(DIRECTORY APPEND PROPERTY TAVRIO_UNITY_TARGETS ${target})
    # A deferred call reads its arguments when it runs: pass the name itself.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _tavrio_unity_batch [[${target}]])")
  endif()
endfunction()

function(_tavrio_unity_batch target)
  get_target_property(unity_off ${target} TAVRIO_UNITY_OFF)
  if(unity_off)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  # Files an unbatched target of this folder compiles too: a batched file is
  # no longer compiled on its own by any target of the folder.
  get_property(batched DIRECTORY PROPERTY TAVRIO_UNITY_TARGETS)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  set(shared)
  foreach(other IN LISTS targets)
    get_target_property(type ${other} TYPE)
    if(other IN_LIST batched OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(other_dir ${other} SOURCE_DIR)
    get_target_property(other_sources ${other} SOURCES)
    foreach(source IN LISTS other_sources)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${other_dir})
      list(APPEND shared ${source})
    endforeach()
  endforeach()
  set(plain)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    get_source_file_property(generated ${path} GENERATED)
    get_source_file_property(skip ${path} SKIP_UNITY_BUILD_INCLUSION)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    if(path MATCHES "\\.cpp$" AND NOT generated AND NOT skip AND NOT relative MATCHES "^\\.\\./"
       AND NOT path IN_LIST shared)
      list(APPEND plain ${path})
    endif()
  endforeach()
  if(NOT plain)
    return()
  endif()
  # Files are batched by folder, so a file added to or removed from one folder
  # changes only that folder's batches and the others keep hitting the compile
  # cache. A folder with fewer than TAVRIO_UNITY_GROUP files (its subfolders
  # included) joins its parent's group.
  list(SORT plain)
  set(relatives)
  foreach(path IN LISTS plain)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    list(APPEND relatives ${relative})
    get_filename_component(folder ${relative} DIRECTORY)
    while(folder)
      if(NOT DEFINED files_in_${folder})
        set(files_in_${folder} 0)
      endif()
      math(EXPR files_in_${folder} "${files_in_${folder}} + 1")
      get_filename_component(folder ${folder} DIRECTORY)
    endwhile()
  endforeach()
  set(groups)
  foreach(relative IN LISTS relatives)
    get_filename_component(folder ${relative} DIRECTORY)
    while(files_in_${folder} LESS TAVRIO_UNITY_GROUP AND folder MATCHES "/")
      get_filename_component(folder ${folder} DIRECTORY)
    endwhile()
    # Files whose headers declare the same names as another folder's headers
    # name a group of their own.
    get_source_file_property(own_group ${CMAKE_SOURCE_DIR}/${relative} TAVRIO_UNITY_GROUP)
    if(own_group)
      set(folder ${own_group})
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" group)
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(group_${group})
    endif()
    list(APPEND group_${group} ${CMAKE_SOURCE_DIR}/${relative})
  endforeach()
  set(batches)
  foreach(group IN LISTS groups)
    _tavrio_unity_group(${target} ${group} "${group_${group}}" batches)
  endforeach()
  set_source_files_properties(${plain} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
  set_target_properties(${target} PROPERTIES TAVRIO_UNITY_SOURCES "${plain}")
endfunction()

# _tavrio_unity_group(<target> <group> <files> <out>): the batches of one
# folder group. First fit: a file joins the first batch that has room and
# defines none of its file-level names.
function(_tavrio_unity_group target group files out)
  set(count 0)
  foreach(path IN LISTS files)
    _tavrio_unity_names(${path} names)
    set(chosen -1)
    # A helper namespace it opens for the whole file would meet the names the
    # other files' headers declare: it shares batches only with files that
    # open the same ones.
    set(uses ${names})
    list(FILTER uses INCLUDE REGEX "^#using:")
    list(FILTER names EXCLUDE REGEX "^#using:")
    list(SORT uses)
    foreach(index RANGE ${count})
      if(index EQUAL count)
        break()
      endif()
      if(NOT "${uses}" STREQUAL "${uses_${index}}")
        continue()
      endif()
      list(LENGTH batch_${index} size)
      if(size GREATER_EQUAL TAVRIO_UNITY_BATCH OR closed_${index})
        if(TAVRIO_UNITY_EXPLAIN AND closed_${index} AND size LESS TAVRIO_UNITY_BATCH)
          message(STATUS "unity ${target}: ${path} not in batch ${index}, closed by a macro")
        endif()
        continue()
      endif()
      _tavrio_unity_clash("${names}" "${names_${index}}" clash)
      if(NOT clash)
        set(chosen ${index})
        break()
      endif()
      if(TAVRIO_UNITY_EXPLAIN)
        set(why)
        foreach(n IN LISTS names)
          if(n IN_LIST names_${index})
            list(APPEND why ${n})
          endif()
        endforeach()
        message(STATUS "unity ${target}: ${path} not in batch ${index}, which defines ${why}")
      endif()
    endforeach()
    if(chosen EQUAL -1)
      set(chosen ${count})
      math(EXPR count "${count} + 1")
      set(batch_${chosen})
      set(names_${chosen})
      set(uses_${chosen} ${uses})
      set(closed_${chosen} OFF)
    endif()
    list(APPEND batch_${chosen} ${path})
    list(APPEND names_${chosen} ${names})
    # Macros it defines before an include would have shaped headers the
    # files after it then skip: it ends its batch.
    if("#define" IN_LIST names)
      set(closed_${chosen} ON)
    endif()
  endforeach()
  set(written ${${out}})
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    set(content "")
    foreach(path IN LISTS batch_${index})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
      string(APPEND content "#include \"${relative}\"\n")
      # A macro a file defines ends with it, as it would in a translation
      # unit of its own, so it cannot rewrite the next file's headers.
      get_property(macros SOURCE ${path} PROPERTY TAVRIO_UNITY_MACROS)
      foreach(macro IN LISTS macros)
        string(APPEND content "#undef ${macro}\n")
      endforeach()
    endforeach()
    _tavrio_unity_write(${target} ${group}_${index} "${content}" written)
  endforeach()
  set(${out} ${written} PARENT_SCOPE)
endfunction()

# _tavrio_unity_clash(<names> <batch names> <out>): whether a file that
# defines <names> would redefine a name of the batch.
function(_tavrio_unity_clash names taken out)
  set(${out} OFF PARENT_SCOPE)
  set(aliases)
  foreach(name IN LISTS taken)
    if(name MATCHES "^@alias:([^=]+)=")
      list(APPEND aliases ${CMAKE_MATCH_1})
    endif()
  endforeach()
  foreach(name IN LISTS names)
    if(name MATCHES "^@alias:([^=]+)=")
      # The same alias of the same namespace is no redefinition.
      set(alias ${CMAKE_MATCH_1})
      if(alias IN_LIST taken OR (alias IN_LIST aliases AND NOT name IN_LIST taken))
        set(${out} ON PARENT_SCOPE)
        return()
      endif()
    elseif(name IN_LIST taken OR name IN_LIST aliases)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# _tavrio_unity_names(<file> <out>): the names <file> defines at file level
# (lines that start in the first column: functions, variables, types, macros),
# the ones that would clash with another file's file-local helpers, and
# "#define" when it defines a macro before one of its includes (one defined
# after them is undefined behind the file), and "#using:<namespace>" for a
# helper namespace it opens. A name this misses shows up as a redefinition
# error: rename the name then.
function(_tavrio_unity_names path out)
  file(READ ${path} text)
  # List separators and brackets would split or glue the lines.
  string(REPLACE ";" "@" text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REGEX MATCHALL "\n[A-Za-z_#][^\n]*" lines "\n${text}")
  set(names)
  set(macros)
  set(defined OFF)
  foreach(line IN LISTS lines)
    string(SUBSTRING "${line}" 1 -1 line)
    if(line MATCHES "^#define[ \t]+([A-Za-z_0-9]+)")
      list(APPEND names ${CMAKE_MATCH_1})
      list(APPEND macros ${CMAKE_MATCH_1})
      set(defined ON)
    elseif(line MATCHES "^#[ \t]*include" AND defined)
      # A macro defined before an include can change the headers, which the
      # next files of the batch would not parse again.
      list(APPEND names "#define")
    elseif(line MATCHES "^using namespace[ \t]+([A-Za-z_0-9:]+)")
      # The project's own namespaces are safe to open for the rest of a
      # batch; a file's helper namespace is not.
      set(opened ${CMAKE_MATCH_1})
      if(NOT opened MATCHES "^(tavrio|tavrio::[a-z_]+|[a-z_]+::test|std::[a-z_:]+|${TAVRIO_UNITY_OPEN_NAMESPACES})$")
        list(APPEND names "#using:${opened}")
      endif()
    elseif(line MATCHES "^namespace[ \t]+([A-Za-z_0-9]+)[ \t]*=[ \t]*([A-Za-z_0-9:]+)")
      # A namespace alias: files may share one that names the same namespace.
      list(APPEND names "@alias:${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
    elseif(line MATCHES "^(#|namespace|template|TEST|TYPED_TEST|INSTANTIATE|Q_|extern|static_assert|return)")
    elseif(line MATCHES "^(class|struct|union|enum|enum class|enum struct)[ \t]+([A-Za-z_0-9]+)")
      set(name ${CMAKE_MATCH_2})
      if(NOT line MATCHES "@[ \t]*$")
        list(APPEND names ${name})
      endif()
    elseif(line MATCHES "^using[ \t]+([A-Za-z_0-9]+)[ \t]*=[ \t]*([^@]*[^@ \t])[ \t]*@")
      # A type alias: files may share one that names the same type in the
      # same words (a second, equal alias is no redefinition).
      set(alias ${CMAKE_MATCH_1})
      string(REGEX REPLACE "[ \t]+" " " target "${CMAKE_MATCH_2}")
      list(APPEND names "@alias:${alias}=${target}")
    elseif(line MATCHES "^using[ \t]+([A-Za-z_0-9]+)[ \t]*=")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^([^(={@]*[^A-Za-z_0-9:(={@])?([A-Za-z_][A-Za-z_0-9]*)[ \t]*[(={@]")
      # A name before "<" opens a template argument list (the return type
      # of an out-of-line member, say); the name it defines comes later.
      list(APPEND names ${CMAKE_MATCH_2})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set_property(SOURCE ${path} PROPERTY TAVRIO_UNITY_MACROS ${macros})
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(_tavrio_unity_write target index content out)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/batch_${index}.cpp")
  # Written only when it changes, so a reconfigure rebuilds nothing.
  file(CONFIGURE OUTPUT "${file}" CONTENT "// Generated: sources of ${target} compiled together.\n${content}")
  set(${out} ${${out}} "${file}" PARENT_SCOPE)
endfunction()

# Besides Qt, the JSON and coroutine headers: nearly every unit includes
# them, and parsing them was a fifth of a typical unit's compile time.
set(TAVRIO_LIBRARY_PCH_HEADERS <QtCore/QtCore> <qcoro/qcorotask.h> <nlohmann/json.hpp>)

# tavrio_package(<target> SOURCES ... LINKS ... [PCH_WIDGETS] [PCH_QT_ONLY])
# One static library per package, with precompiled headers (PCH_QT_ONLY: Qt's
# alone, for a package that links neither QCoro nor the JSON library).
function(tavrio_package target)
  cmake_parse_arguments(ARG "PCH_WIDGETS;PCH_QT_ONLY" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC tavrio_settings ${ARG_LINKS})
  if(NOT ARG_PCH_WIDGETS)
    set_property(GLOBAL APPEND PROPERTY TAVRIO_HEADLESS_PACKAGES ${target})
  endif()
  set(headers ${TAVRIO_LIBRARY_PCH_HEADERS})
  if(ARG_PCH_QT_ONLY)
    set(headers <QtCore/QtCore>)
  endif()
  if(ARG_PCH_WIDGETS)
    list(PREPEND headers <QtWidgets/QtWidgets>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  tavrio_pch_checksum(${target} ${headers})
  tavrio_unity(${target})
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

set(TAVRIO_TEST_GUI_PCH_HEADERS <QtWidgets/QtWidgets> <QtTest/QtTest> ${TAVRIO_TEST_PCH_HEADERS})

# tavrio_test_code(<target> [GUI]): a test binary or test support library; it
# reuses the precompiled header of tavrio_test_pch (Qt Core, gtest, QCoro,
# json), or with GUI that of tavrio_test_pch_gui (Qt Widgets and Qt Test too).
function(tavrio_test_code target)
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${TAVRIO_TEST_OPTIMIZE})
  if(ARG_GUI)
    target_precompile_headers(${target} REUSE_FROM tavrio_test_pch_gui)
  else()
    target_precompile_headers(${target} REUSE_FROM tavrio_test_pch)
  endif()
endfunction()

# tavrio_tests(<target> SOURCES ... LINKS ... [GUI] [TIMEOUT seconds])
# One group of gtest suites and its ctest entry <target>. The groups of a
# folder link into one executable (one for GUI groups, one for the others):
# a link and a moc pass per folder instead of per group. <target> itself is an
# object library that builds nothing; it holds the group's sources, links and
# settings, so calls on it after this one work as on a binary of its own. Its
# ctest entry runs only the tests its own files define, each group in a
# process of its own as before. GUI groups run on the offscreen platform.
function(tavrio_tests target)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  # Once per folder, before the batches: fixtures several groups list.
  get_property(sharing DIRECTORY PROPERTY TAVRIO_TEST_TARGETS SET)
  if(NOT sharing)
    cmake_language(DEFER CALL _tavrio_share_test_sources)
  endif()
  set_property(DIRECTORY APPEND PROPERTY TAVRIO_TEST_TARGETS ${target})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE tavrio_test_main_gui ${ARG_LINKS})
  else()
    target_link_libraries(${target} PRIVATE tavrio_test_main ${ARG_LINKS})
  endif()
  _tavrio_test_suite_name(suite "${ARG_GUI}")
  set_target_properties(${target} PROPERTIES TAVRIO_TIMEOUT ${ARG_TIMEOUT} TAVRIO_TEST_SUITE ${suite}
    TAVRIO_TEST_GUI "${ARG_GUI}")
  if(ARG_GUI)
    tavrio_test_code(${target} GUI)
  else()
    tavrio_test_code(${target})
  endif()
  tavrio_unity(${target})
  tavrio_test_command(${target} command)
  add_test(NAME ${target} COMMAND ${command})
  set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# _tavrio_test_suite_name(<out> <gui>): the executable the groups of this
# folder link into: app/tests gives app_test_suite and app_gui_test_suite.
function(_tavrio_test_suite_name out gui)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/?tests$" "" folder "${folder}")
  string(MAKE_C_IDENTIFIER "${folder}" name)
  if(gui)
    set(${out} ${name}_gui_test_suite PARENT_SCOPE)
  else()
    set(${out} ${name}_test_suite PARENT_SCOPE)
  endif()
endfunction()

# tavrio_test_command(<group> <out>): the command that runs the tests of the
# group <group>; more gtest flags may follow it.
function(tavrio_test_command target out)
  get_target_property(suite ${target} TAVRIO_TEST_SUITE)
  set(${out} ${suite} "--tavrio_sources=$<JOIN:$<TARGET_PROPERTY:${target},TAVRIO_TEST_FILES>,$<COMMA>>"
    "--tavrio_instances=$<JOIN:$<TARGET_PROPERTY:${target},TAVRIO_TEST_INSTANCES>,$<COMMA>>" PARENT_SCOPE)
endfunction()

# Links the groups of this folder into their executables, once every group's
# batches are written.
function(_tavrio_join_tests)
  get_property(targets DIRECTORY PROPERTY TAVRIO_TEST_TARGETS)
  set(suites)
  foreach(target IN LISTS targets)
    get_target_property(suite ${target} TAVRIO_TEST_SUITE)
    if(NOT suite IN_LIST suites)
      list(APPEND suites ${suite})
      set(members_${suite})
    endif()
    list(APPEND members_${suite} ${target})
  endforeach()
  foreach(suite IN LISTS suites)
    set(sources)
    set(links)
    set(depends)
    foreach(target IN LISTS members_${suite})
      get_target_property(dir ${target} SOURCE_DIR)
      get_target_property(own ${target} SOURCES)
      get_target_property(definitions ${target} COMPILE_DEFINITIONS)
      set(compiled)
      foreach(source IN LISTS own)
        if(NOT source MATCHES "^\\$<")
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${dir})
        endif()
        if(NOT source IN_LIST sources)
          list(APPEND sources ${source})
          list(APPEND compiled ${source})
        endif()
      endforeach()
      # A group's own definitions stay on its own files.
      if(definitions AND compiled)
        set_property(SOURCE ${compiled} APPEND PROPERTY COMPILE_DEFINITIONS ${definitions})
      endif()
      get_target_property(own_links ${target} LINK_LIBRARIES)
      if(own_links)
        list(APPEND links ${own_links})
      endif()
      get_target_property(own_depends ${target} MANUALLY_ADDED_DEPENDENCIES)
      if(own_depends)
        list(APPEND depends ${own_depends})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES links)
    add_executable(${suite} ${sources})
    target_link_libraries(${suite} PRIVATE ${links})
    if(depends)
      list(REMOVE_DUPLICATES depends)
      add_dependencies(${suite} ${depends})
    endif()
    list(GET members_${suite} 0 first)
    get_target_property(gui ${first} TAVRIO_TEST_GUI)
    if(gui)
      tavrio_test_code(${suite} GUI)
    else()
      tavrio_test_code(${suite})
    endif()
  endforeach()
endfunction()

# A .cpp file that several test binaries of one folder list (a fixture, a
# fake peer) compiles once, into an object library they all link, instead of
# once per binary; binaries of later folders that list it link the same one.
# It takes the compile settings of its first binary.
function(_tavrio_share_test_sources)
  # After every group's batches: the executables take the batch files.
  cmake_language(DEFER CALL _tavrio_join_tests)
  get_property(targets DIRECTORY PROPERTY TAVRIO_TEST_TARGETS)
  set(keys)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(links_${target} ${target} LINK_LIBRARIES)
    # The files whose tests the group's ctest entry runs, shared ones too.
    set(files)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
        list(APPEND files ${relative})
      endif()
    endforeach()
    # Parameterised suites run where they are instantiated, which may be
    # another group's file than the one that defines their tests.
    set(instances)
    foreach(file IN LISTS files)
      file(READ ${CMAKE_SOURCE_DIR}/${file} text)
      string(REGEX MATCHALL "INSTANTIATE_(TYPED_)?TEST_SUITE_P\\([ \t\r\n]*[A-Za-z_0-9]*[ \t\r\n]*,[ \t\r\n]*[A-Za-z_0-9]+"
        found "${text}")
      foreach(instance IN LISTS found)
        string(REGEX REPLACE "^[^(]*\\([ \t\r\n]*([A-Za-z_0-9]*)[ \t\r\n]*,[ \t\r\n]*" "\\1/" instance "${instance}")
        list(APPEND instances ${instance})
      endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES TAVRIO_TEST_FILES "${files}" TAVRIO_TEST_INSTANCES "${instances}")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
      get_source_file_property(generated ${path} GENERATED)
      if(generated OR relative MATCHES "^\\.\\./")
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${relative}" key)
      if(NOT key IN_LIST keys)
        list(APPEND keys ${key})
        set(path_${key} ${path})
        set(users_${key})
      endif()
      if(NOT target IN_LIST users_${key})
        list(APPEND users_${key} ${target})
      endif()
    endforeach()
  endforeach()
  foreach(key IN LISTS keys)
    string(REGEX REPLACE "_cpp$" "" name "${key}")
    set(library tavrio_shared_${name})
    list(LENGTH users_${key} count)
    # Another folder's binaries may have shared it already.
    if(NOT TARGET ${library})
      if(count LESS 2)
        continue()
      endif()
      list(GET users_${key} 0 first)
      add_library(${library} OBJECT ${path_${key}})
      target_link_libraries(${library} PRIVATE ${links_${first}})
      tavrio_test_code(${library})
      set_target_properties(${library} PROPERTIES TAVRIO_SHARED_SOURCE ${path_${key}})
    endif()
    foreach(user IN LISTS users_${key})
      get_target_property(sources ${user} SOURCES)
      get_target_property(dir ${user} SOURCE_DIR)
      set(kept)
      foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        if(NOT path STREQUAL path_${key})
          list(APPEND kept ${source})
        endif()
      endforeach()
      set_property(TARGET ${user} PROPERTY SOURCES ${kept})
      target_link_libraries(${user} PRIVATE ${library})
    endforeach()
  endforeach()
endfunction()

# tavrio_test_environment(<target> NAME=value...): more environment for the
# test <target> and its sanitised copy. Paths of the build go here rather than
# into compile definitions, which would make every file of the target miss the
# compile cache in a clone elsewhere.
function(tavrio_test_environment target)
  set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY TAVRIO_TEST_ENV ${ARGN})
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

# A ctest entry that fails on a signal awaited through QCoro's own wait.
function(tavrio_add_signal_wait_check)
  add_test(NAME signal_waits_resume_once
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_signal_waits.cmake)
  set_tests_properties(signal_waits_resume_once PROPERTIES TIMEOUT 60)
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
  # A batched original: the copy compiles the same batches.
  get_target_property(batched ${original} TAVRIO_UNITY_SOURCES)
  if(batched)
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
  # A fixture shared through an object library compiles sanitised in the copy.
  get_target_property(links ${original} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(TARGET ${link})
      get_target_property(shared ${link} TAVRIO_SHARED_SOURCE)
      if(shared)
        list(APPEND sources ${shared})
      endif()
    endif()
  endforeach()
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
    if(TARGET ${link})
      get_target_property(shared ${link} TAVRIO_SHARED_SOURCE)
      if(shared)
        continue()
      endif()
    endif()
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

# tavrio_asan_library(<target> [FOLDERS <folder>...]): <target>_asan, a
# sanitised copy of a library. With FOLDERS, only the batches (and unbatched
# files) that hold a file of those folders (their own files, not their
# subfolders', paths under the source root) are copied; the rest of the
# library links from <target> itself, which comes after the copy on every
# link line, so a symbol the copy defines is taken from the copy. Whole
# batches keep the two from defining the same symbol in different objects.
function(tavrio_asan_library target)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  if(NOT ARG_FOLDERS)
    _tavrio_asan_setup(copy ${target})
    add_library(${target}_asan STATIC ${copy_SOURCES})
    _tavrio_asan_links(${target}_asan ${target})
    _tavrio_asan_pch(${target}_asan)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(batched ${target} TAVRIO_UNITY_SOURCES)
  set(kept)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    if(NOT path MATCHES "\\.cpp$")
      continue()
    endif()
    set(members)
    if(path MATCHES "_unity/batch_[^/]*\\.cpp$")
      file(STRINGS ${path} includes REGEX "^#include \"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" member "${line}")
        list(APPEND members ${member})
      endforeach()
    else()
      # A batched file compiles in its batch; generated files lie outside the
      # folders anyway.
      if(path IN_LIST batched)
        continue()
      endif()
      file(RELATIVE_PATH member ${CMAKE_SOURCE_DIR} ${path})
      set(members ${member})
    endif()
    foreach(member IN LISTS members)
      get_filename_component(folder ${member} DIRECTORY)
      if(folder IN_LIST ARG_FOLDERS)
        list(APPEND kept ${path})
        break()
      endif()
    endforeach()
  endforeach()
  add_library(${target}_asan STATIC ${kept})
  # Its header moc code is the library's own; a source's own .moc include
  # is found where the library's moc wrote it.
  set_target_properties(${target}_asan PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_include_directories(${target}_asan PRIVATE ${binary_dir}/${target}_autogen/include)
  _tavrio_asan_links(${target}_asan ${target})
  target_link_libraries(${target}_asan PUBLIC ${target})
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
  get_target_property(extra ${target} TAVRIO_TEST_ENV)
  if(extra)
    set_property(TEST ${target}_asan APPEND PROPERTY ENVIRONMENT ${extra})
  endif()
endfunction()
