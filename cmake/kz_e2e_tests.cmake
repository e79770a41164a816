# kz_e2e_tests(<prefix> TIMEOUT <seconds> ENVIRONMENT <var=value>...
#              [PROPERTIES <property> <value>...]): each test_*.py beside the calling
# CMakeLists.txt is one ctest test named <prefix><file name>, run by python3 in that folder with
# the environment given, and stopped after the time-out.
function(kz_e2e_tests prefix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "ENVIRONMENT;PROPERTIES")
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.py)
  foreach(test_file ${test_files})
    get_filename_component(name ${test_file} NAME_WE)
    add_test(NAME ${prefix}${name} COMMAND ${Python3_EXECUTABLE} ${test_file}
             WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${prefix}${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}"
                         TIMEOUT ${arg_TIMEOUT} ${arg_PROPERTIES})
  endforeach()
endfunction()
