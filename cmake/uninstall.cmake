# cmake -DMANIFEST=<install_manifest.txt> -P uninstall.cmake: removes every file that the last
# `cmake --install` of the build put in place (under DESTDIR when it is set, as at the install),
# then the documentation folders of kzchoose's own once they are empty. Run by the build's
# `uninstall` target.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (it is written by "
                      "cmake --install)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(own_folders)
foreach(file ${installed})
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
  # share/doc/kzchoose and its examples folder belong to kzchoose alone.
  get_filename_component(folder "${path}" DIRECTORY)
  while(folder MATCHES "/doc/kzchoose(/examples)?$")
    list(APPEND own_folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES own_folders)
# The deeper folders first.
list(SORT own_folders ORDER DESCENDING)
foreach(folder ${own_folders})
  file(GLOB left "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
