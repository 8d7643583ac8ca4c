# cmake -DSOURCE_DIR=<tree> -P check_co_return_lvalues.cmake
# Fails on `co_return` of a member or of a name bound to a mutable reference
# in the same function. The coroutine library's return_value(U &&) moves from
# what it is given, so such a `co_return` empties an object that outlives the
# coroutine. Return a copy instead: `co_return Type(_member);`.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(violations)
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|\\.git|node_modules|third_party)/")
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${source} text)
  if(NOT text MATCHES "co_return")
    continue()
  endif()
  # CMake lists split at semicolons and keep brackets together: take both out,
  # then cut the file into its top-level functions (each ends with a "}" line).
  string(REPLACE ";" "<sc>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REPLACE "\n}\n" ";" functions "${text}")
  foreach(body IN LISTS functions)
    if(NOT body MATCHES "co_return")
      continue()
    endif()
    # Members by the tree's naming: a leading underscore, m_, or through this.
    string(REGEX MATCHALL "co_return[ \t]+(_[A-Za-z0-9_]*|m_[A-Za-z0-9_]+|this->[A-Za-z0-9_]+)[ \t]*<sc>" members "${body}")
    foreach(hit IN LISTS members)
      string(REPLACE "<sc>" "" hit "${hit}")
      list(APPEND violations "${source}: ${hit}")
    endforeach()
    # Returned names that the same function binds to a mutable reference.
    string(REGEX MATCHALL "co_return[ \t]+[a-z][A-Za-z0-9_]*[ \t]*<sc>" returned "${body}")
    foreach(hit IN LISTS returned)
      string(REGEX REPLACE "co_return[ \t]+([A-Za-z0-9_]+).*" "\\1" name "${hit}")
      string(REGEX MATCHALL "[^\n]*[A-Za-z0-9_>][ \t]*&[ \t]*${name}[ \t]*[=,)]" declarations "${body}")
      foreach(declaration IN LISTS declarations)
        if(NOT declaration MATCHES "const[^,(]*&[ \t]*${name}[ \t]*[=,)]")
          list(APPEND violations "${source}: co_return ${name} (bound to a reference)")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(REMOVE_DUPLICATES violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "co_return moves from these lvalues; return a copy:\n  ${listed}")
endif()
