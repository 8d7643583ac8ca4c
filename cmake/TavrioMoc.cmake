# moc follows every include it can find, the compiler's own C and C++ headers
# too, though they never change what it writes: searching and reading them
# was two thirds of its time. Every moc step goes through a wrapper that
# drops those include paths (its output is byte for byte the same).
get_target_property(_tavrio_real_moc Qt6::moc IMPORTED_LOCATION_RELEASE)
if(NOT _tavrio_real_moc)
  get_target_property(_tavrio_real_moc Qt6::moc IMPORTED_LOCATION_NONE)
endif()
if(NOT _tavrio_real_moc)
  get_target_property(_tavrio_real_moc Qt6::moc IMPORTED_LOCATION)
endif()

set(_tavrio_moc_dropped "")
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  # Headers of installed libraries (JSON, QCoro) live beside the system's.
  if(NOT dir STREQUAL "/usr/include")
    string(APPEND _tavrio_moc_dropped "|\"-I${dir}\"")
  endif()
endforeach()

if(_tavrio_real_moc AND _tavrio_moc_dropped)
  string(SUBSTRING "${_tavrio_moc_dropped}" 1 -1 TAVRIO_MOC_DROPPED)
  set(TAVRIO_REAL_MOC "${_tavrio_real_moc}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/moc_lean.sh.in ${CMAKE_BINARY_DIR}/moc_lean.sh @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(TAVRIO_MOC_WRAPPER ${CMAKE_BINARY_DIR}/moc_lean.sh)
endif()

# tavrio_use_lean_moc(<dir>): every moc-using target under <dir> runs moc
# through the wrapper.
function(tavrio_use_lean_moc dir)
  if(NOT TAVRIO_MOC_WRAPPER)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${TAVRIO_MOC_WRAPPER})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tavrio_use_lean_moc(${sub})
  endforeach()
endfunction()
