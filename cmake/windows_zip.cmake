# The Windows build's package: `cpack -G ZIP` in the build folder makes
# kzchoose-<version>-win64.zip with kzchoose.exe, the licence, a README for Windows, the
# example batch files, the manual for batch files as plain text (kzchoose.doc) and the manual
# page as HTML, all text in CR LF as Windows tools expect.
set(kz_zip_stage ${PROJECT_BINARY_DIR}/zip-text)

# A text file copied with CR LF line ends, whatever the line ends of the source.
function(kz_crlf_copy source target)
  file(READ ${source} body)
  string(REPLACE "\r\n" "\n" body "${body}")
  string(REPLACE "\n" "\r\n" body "${body}")
  file(WRITE ${target} "${body}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

configure_file(${PROJECT_SOURCE_DIR}/doc/README-windows.txt ${kz_zip_stage}/README.in @ONLY)
kz_crlf_copy(${kz_zip_stage}/README.in ${kz_zip_stage}/README.txt)
# KZCHOOSE.DOC, the plain text that the usage banner names: the manual for batch files.
configure_file(${PROJECT_SOURCE_DIR}/doc/kzchoose-windows.txt ${kz_zip_stage}/kzchoose-doc.in
               @ONLY)
kz_crlf_copy(${kz_zip_stage}/kzchoose-doc.in ${kz_zip_stage}/kzchoose.doc)
kz_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${kz_zip_stage}/LICENSE.txt)
file(GLOB kz_batch_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.bat)
set(kz_staged_examples)
foreach(example ${kz_batch_examples})
  get_filename_component(name ${example} NAME)
  kz_crlf_copy(${example} ${kz_zip_stage}/examples/${name})
  list(APPEND kz_staged_examples ${kz_zip_stage}/examples/${name})
endforeach()

install(TARGETS kzchoose RUNTIME DESTINATION .)
install(FILES ${kz_zip_stage}/README.txt ${kz_zip_stage}/LICENSE.txt ${kz_zip_stage}/kzchoose.doc
        DESTINATION .)
install(FILES ${kz_staged_examples} DESTINATION examples)

# The manual page as HTML, the whole reference, made by mandoc on the build machine; a build
# without mandoc leaves it out.
find_program(MANDOC mandoc)
if(MANDOC)
  configure_file(${PROJECT_SOURCE_DIR}/doc/kzchoose.1.in ${PROJECT_BINARY_DIR}/doc/kzchoose.1
                 @ONLY)
  set(output ${PROJECT_BINARY_DIR}/doc/kzchoose.html)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC}
                             -DPAGE=${PROJECT_BINARY_DIR}/doc/kzchoose.1 -DFORMAT=html
                             "-DOS=kzchoose ${PROJECT_VERSION}"
                             -DOUT=${output} -DCRLF=ON
                             -P ${PROJECT_SOURCE_DIR}/cmake/mandoc_render.cmake
                     DEPENDS ${PROJECT_BINARY_DIR}/doc/kzchoose.1
                             ${PROJECT_SOURCE_DIR}/cmake/mandoc_render.cmake VERBATIM)
  add_custom_target(kz_manual_html ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION .)
else()
  message(WARNING "mandoc missing: the zip has no kzchoose.html")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kzchoose)
set(CPACK_PACKAGE_VENDOR "the kzchoose authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME kzchoose-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
