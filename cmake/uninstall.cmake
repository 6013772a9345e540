# make uninstall: removes every file the last `make install` of this build folder installed (its
# install manifest), then the folders under the prefix that this leaves empty.
#   cmake -DMANIFEST=build/install_manifest.txt -DPREFIX=/usr/local -P cmake/uninstall.cmake
# DESTDIR is taken from the environment, as `cmake --install` takes it.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} is missing (run make install first)")
endif()
set(top "$ENV{DESTDIR}${PREFIX}")
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  # The manifest names the files under the prefix; with DESTDIR they were put inside it.
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    cmake_path(IS_PREFIX top "${file}" NORMALIZE already_inside)
    if(NOT already_inside)
      set(file "$ENV{DESTDIR}${file}")
    endif()
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed ${file}")
  endif()
  cmake_path(GET file PARENT_PATH folder)
  cmake_path(IS_PREFIX top "${folder}" NORMALIZE under_top)
  while(under_top AND NOT folder STREQUAL top)
    file(GLOB left "${folder}/*")
    if(left OR NOT IS_DIRECTORY "${folder}")
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")  # empty: checked above
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()
file(REMOVE "${MANIFEST}")
