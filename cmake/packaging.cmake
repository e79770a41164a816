# What `cmake --install` puts under the prefix, and the Debian package CPack makes from it:
# the program, its manual page (and the page as plain text), the README and the example scripts,
# and the completions for bash, zsh and fish.
# The Windows build makes a zip instead (windows_zip.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake)
  return()
endif()
include(GNUInstallDirs)

# The manual page carries the project's version.
configure_file(${PROJECT_SOURCE_DIR}/doc/kzchoose.1.in ${PROJECT_BINARY_DIR}/doc/kzchoose.1 @ONLY)

install(TARGETS kzchoose RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/doc/kzchoose.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/NEWS
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        USE_SOURCE_PERMISSIONS FILES_MATCHING PATTERN "*.sh")
install(FILES ${PROJECT_SOURCE_DIR}/doc/kzchoose.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kzchoose)
# zsh searches vendor-completions under /usr (the package's place) and site-functions under
# any other prefix (/usr/local/share/zsh/site-functions on Debian): chosen when installing, as
# `cmake --install --prefix` may name another prefix than the one configured (CPack stages the
# package with DESTDIR and the prefix /usr).
install(CODE "
  if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr/?$\")
    set(kz_zsh_folder vendor-completions)
  else()
    set(kz_zsh_folder site-functions)
  endif()
  file(INSTALL DESTINATION
       \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${kz_zsh_folder}\"
       TYPE FILE RENAME _kzchoose FILES \"${PROJECT_SOURCE_DIR}/doc/kzchoose.zsh-completion\")")
install(FILES ${PROJECT_SOURCE_DIR}/doc/kzchoose.fish-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d RENAME kzchoose.fish)

# `cmake --build build --target uninstall` takes away what the last `cmake --install` put in
# place (with the same DESTDIR, and sudo when the install needed it).
add_custom_target(uninstall
                  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
                          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
                  VERBATIM)

# The Debian package: `cpack -G DEB` in the build folder makes kzchoose_<version>_<arch>.deb.
# Debian wants a copyright file and a changelog in the package's documentation folder; they are
# made here and go into the package only, not into a plain install.
set(KZ_PACKAGE_MAINTAINER "kzchoose authors <kzchoose@users.noreply.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
set(kz_debian_docs ${PROJECT_BINARY_DIR}/debian-docs)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kz_license)
file(WRITE ${kz_debian_docs}/copyright
     "kzchoose ${PROJECT_VERSION}: ${PROJECT_DESCRIPTION}.\n\n"
     "Copyright (c) 2026 the kzchoose authors, under the MIT (Expat) licence:\n\n"
     "${kz_license}")
# The changelog is NEWS in Debian's form.
include(${CMAKE_CURRENT_LIST_DIR}/news_changelog.cmake)
kz_changelog_from_news(${PROJECT_SOURCE_DIR}/NEWS ${kz_debian_docs}/changelog
                       "${KZ_PACKAGE_MAINTAINER}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
# The binary is built with _FORTIFY_SOURCE, but every copy into a buffer of known size is proved
# safe at compile time, so no checked call is left for lintian to find.
file(WRITE ${kz_debian_docs}/lintian-overrides
     "# Built with -D_FORTIFY_SOURCE=2; each call it could check is proved safe when compiled.\n"
     "kzchoose: hardening-no-fortify-functions [usr/bin/kzchoose]\n")
# The plain text of the manual page that the usage banner calls KZCHOOSE.DOC, installed beside
# the README (in the package too); a build without mandoc leaves it out.
find_program(MANDOC mandoc)
if(MANDOC)
  add_custom_command(OUTPUT ${kz_debian_docs}/kzchoose.doc
                     COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC}
                             -DPAGE=${PROJECT_BINARY_DIR}/doc/kzchoose.1 -DFORMAT=doc
                             "-DOS=kzchoose ${PROJECT_VERSION}"
                             -DOUT=${kz_debian_docs}/kzchoose.doc
                             -P ${PROJECT_SOURCE_DIR}/cmake/mandoc_render.cmake
                     DEPENDS ${PROJECT_BINARY_DIR}/doc/kzchoose.1
                             ${PROJECT_SOURCE_DIR}/cmake/mandoc_render.cmake VERBATIM)
  add_custom_target(kz_manual_doc ALL DEPENDS ${kz_debian_docs}/kzchoose.doc)
  install(FILES ${kz_debian_docs}/kzchoose.doc DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_docs.cmake)
set(CPACK_KZ_DEBIAN_DOCS ${kz_debian_docs})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kzchoose)
set(CPACK_PACKAGE_VENDOR "the kzchoose authors")
set(CPACK_PACKAGE_CONTACT "${KZ_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# bash reads the completion only through the bash-completion package.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
# The long description, two paragraphs; CPack indents it under the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "kzchoose talks to the user of a shell script and hands the answer back as its
exit status. ASK puts a question on standard output and waits for one of a
list of answer keys, with an optional default key and a time-out shown as a
countdown. MENU paints a full-screen 80x25 menu with a frame, a clock, a
screen saver and an information screen; the user moves a bar or presses an
item's letter, and the item's number is the exit status.
.
Completion is included for bash, zsh and fish; bash's needs the
bash-completion package.")
include(CPack)
