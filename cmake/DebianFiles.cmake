# Run by CPack while it stages the Debian package (CPACK_INSTALL_SCRIPTS in
# cmake/Install.cmake), after the project's own install rules: what only the
# package has, below /usr/share.
#
#   doc/kestrune/changelog.Debian.gz  one entry, for the version packaged
#   lintian/overrides/kestrune        the tags that the layout earns on purpose

include("${CPACK_KESTRUNE_SOURCE_DIR}/cmake/InstallSteps.cmake")

set(_version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(_doc "${CMAKE_INSTALL_PREFIX}/share/doc/kestrune")
set(_overrides "${CMAKE_INSTALL_PREFIX}/share/lintian/overrides")
kestrune_make_folder("${_doc}")
kestrune_make_folder("${_overrides}")

# Debian's changelog date (RFC 5322), from SOURCE_DATE_EPOCH where it is set,
# for a package made again to be the same.
string(TIMESTAMP _date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(READ "${CPACK_KESTRUNE_SOURCE_DIR}/packaging/changelog.Debian.in" _text)
string(CONFIGURE "${_text}" _text @ONLY)
set(_plain "${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian")
file(WRITE "${_plain}" "${_text}")
# No name and no time in the header, as Debian's own are compressed.
execute_process(COMMAND "${CPACK_KESTRUNE_GZIP}" -9n -c "${_plain}"
    OUTPUT_FILE "$ENV{DESTDIR}${_doc}/changelog.Debian.gz" RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${_plain}")
endif()

file(INSTALL DESTINATION "${_overrides}" TYPE FILE
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    FILES "${CPACK_KESTRUNE_SOURCE_DIR}/packaging/lintian-overrides"
    RENAME kestrune)
foreach(_file "${_doc}/changelog.Debian.gz")
    file(CHMOD "$ENV{DESTDIR}${_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
