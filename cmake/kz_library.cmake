# kz_library(<name> <folder> [LINKS <library>...] [SOURCES <file>...]): a static library of the
# folder's sources (and of the files given, made by the build).
# Its include root holds the folder alone, so "<folder>/x.hpp" is found only by the libraries
# that link it: an include that runs against the arrows fails to build.
function(kz_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;SOURCES")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${name} STATIC ${sources} ${arg_SOURCES})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()
