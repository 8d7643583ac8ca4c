# tavrio_add_memcheck(<name> <test target> <gtest filter>): a ctest entry that
# runs the chosen tests of a binary under valgrind's memcheck. AddressSanitizer
# sees only instrumented code; a read or write of freed memory inside Qt's own
# code (a reply or manager deleted while Qt still uses it) shows only here.
function(tavrio_add_memcheck name target filter)
  find_program(TAVRIO_VALGRIND valgrind)
  if(NOT TAVRIO_VALGRIND)
    message(STATUS "valgrind not found: ${name} is left out")
    return()
  endif()
  # Only invalid accesses count: uninitialised bytes in gtest's printing of
  # test parameters and leaks at exit are not what this looks for.
  # A test group runs from its folder's executable; the filter picks its tests.
  get_target_property(suite ${target} TAVRIO_TEST_SUITE)
  if(suite)
    set(target ${suite})
  endif()
  add_test(NAME ${name}
    COMMAND ${TAVRIO_VALGRIND} --error-exitcode=9 --undef-value-errors=no --leak-check=no
            $<TARGET_FILE:${target}> --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 180
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
