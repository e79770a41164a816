# Run by CPack on the staged files before it makes the package: what Debian wants of a package
# beyond a plain install. The manual page compressed; Debian's copyright file and changelog
# beside the README; lintian's overrides. gzip -9 without name or time stamp, as Debian
# compresses.
set(kz_root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(kz_docs "${kz_root}/share/doc/kzchoose")
set(kz_page "${kz_root}/share/man/man1/kzchoose.1")

function(kz_gzip source target)
  execute_process(COMMAND gzip -9n --stdout ${source} OUTPUT_FILE ${target}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD ${target} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

kz_gzip(${kz_page} ${kz_page}.gz)
file(REMOVE ${kz_page})
kz_gzip(${CPACK_KZ_DEBIAN_DOCS}/changelog ${kz_docs}/changelog.gz)
file(COPY ${CPACK_KZ_DEBIAN_DOCS}/copyright DESTINATION ${kz_docs}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(MAKE_DIRECTORY ${kz_root}/share/lintian/overrides)
configure_file(${CPACK_KZ_DEBIAN_DOCS}/lintian-overrides ${kz_root}/share/lintian/overrides/kzchoose
               COPYONLY)
file(CHMOD ${kz_root}/share/lintian/overrides/kzchoose
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
