# cmake -DSOURCE_DIR=<tree> -P check_layer_includes.cmake
# Fails when a lower layer of the app includes a higher one: the kit
# (app/widgets/) a page of app/view/, the routes (app/route/) a part of the
# kit, or app/utils/ a service of app/service/. The upper layer fills an
# interface of the lower one instead (the route table's page registry and its
# placeholders, the kit's view openers, NavigationHelper's settings opener,
# the space utilities' lookup).
cmake_minimum_required(VERSION 3.25)

# <folder of the lower layer>|<include prefix of the layer above it>
set(rules
  "app/widgets/|app/view/"
  "app/route/|app/widgets/"
  "app/utils/|app/service/")

# Includes that still go the wrong way, each to be turned round; a file here
# that no longer needs its entry fails the check too, so the list only shrinks.
set(known)

set(violations)
set(seen)
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 lower)
  list(GET parts 1 upper)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${lower}*.h ${SOURCE_DIR}/${lower}*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${upper}")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      if("${source}|${header}" IN_LIST known)
        list(APPEND seen "${source}|${header}")
      else()
        list(APPEND violations "${source}: #include \"${header}\"")
      endif()
    endforeach()
  endforeach()
endforeach()

set(stale ${known})
if(seen)
  list(REMOVE_ITEM stale ${seen})
endif()
foreach(entry IN LISTS stale)
  list(APPEND violations "no longer included, drop it from the known list: ${entry}")
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "A lower layer includes a higher one:\n  ${text}")
endif()
list(LENGTH known count)
message(STATUS "Layers include one way (${count} known includes still to turn round)")
