# A ctest entry that fails when the kit (app/widgets/) includes a page of
# app/view/, the routes (app/route/) a part of the kit, or app/utils/ a
# service, beyond the known includes the script still lists.
function(tavrio_add_layer_include_check)
  add_test(NAME layers_include_one_way
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake)
  set_tests_properties(layers_include_one_way PROPERTIES TIMEOUT 60)
endfunction()
