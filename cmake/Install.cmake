# Install layout and packages.
#
# On Linux the layout is Debian's, below CMAKE_INSTALL_PREFIX (/usr/local
# unless configured otherwise; the package's is /usr):
#
#   lib/kestrune/              the executable, kestrune-settings, the spelling
#                              dictionaries (qtwebengine_dictionaries/) and the
#                              link settings.ini -> the configuration file
#   bin/kestrune, bin/kestrune-settings   links to lib/kestrune/
#   share/                     menu entry, icons, AppStream data, manual pages,
#                              copyright
#   etc/kestrune/settings.ini  the example settings (/etc/kestrune for /usr)
#
# The client reads settings.ini beside its real executable: the link there
# leads to the file below etc. On Windows the client stays one folder
# holding kestrune.exe and settings.ini (docs/windows.md). Both honour DESTDIR.
#
#   cmake --install build/release                    # as root: this machine
#   DESTDIR=/tmp/stage cmake --install build/release # a staging tree
#   scripts/package                                  # the .deb, through CPack

# A build folder configured when /opt/kestrune was this project's default
# prefix holds it in its cache, with the description it had then: such a
# folder takes CMake's default too. A prefix chosen by hand is left alone.
get_property(_kestrune_prefix_doc CACHE CMAKE_INSTALL_PREFIX PROPERTY HELPSTRING)
if(CMAKE_INSTALL_PREFIX STREQUAL "/opt/kestrune" AND _kestrune_prefix_doc STREQUAL
        "Folder that receives the client's executable and its settings.ini")
    set(CMAKE_INSTALL_PREFIX "/usr/local" CACHE PATH "Install path prefix, prepended onto install directories." FORCE)
endif()

set(_kestrune_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(_kestrune_resources "${PROJECT_SOURCE_DIR}/src/resources")

# The example shows the built-in start page, which is a build setting.
configure_file("${_kestrune_packaging}/settings.ini.in"
    "${PROJECT_BINARY_DIR}/packaging/settings.ini" @ONLY NEWLINE_STYLE UNIX)

if(WIN32 OR APPLE)
    if(WIN32)
        # Icon, version resource and manifest are compiled into the executable;
        # Qt's own files are put beside it by windeployqt (docs/windows.md).
        enable_language(RC)
        target_sources(kestrune PRIVATE
            "${_kestrune_resources}/kestrune.rc"
            "${_kestrune_resources}/kestrune.manifest")
    endif()
    install(TARGETS kestrune kestrune-settings RUNTIME DESTINATION .)
    if(KESTRUNE_SPELL_DICTIONARY_FILES)
        install(FILES ${KESTRUNE_SPELL_DICTIONARY_FILES} DESTINATION qtwebengine_dictionaries)
    endif()
    # Beside the executable (cmake/InstallSteps.cmake).
    install(CODE "
        include(\"${PROJECT_SOURCE_DIR}/cmake/InstallSteps.cmake\")
        kestrune_install_settings(\"${PROJECT_BINARY_DIR}/packaging/settings.ini\"
            \"\${CMAKE_INSTALL_PREFIX}\")
    ")
    return()
endif()

set(KESTRUNE_APPSTREAM_ID "com.kestrune.Kestrune")
# Relative to the prefix, so that `cmake --install --prefix` moves them all.
set(_kestrune_lib "lib/kestrune")
set(_kestrune_icon_sizes 16 32 48 72)
set(_kestrune_man_pages kestrune.1 kestrune-settings.1)

# The manual pages, with this build's version and service, compressed as
# Debian has them (gzip -9n: no name, no time in the header).
find_program(KESTRUNE_GZIP gzip REQUIRED)
set(_kestrune_man_files)
foreach(page ${_kestrune_man_pages})
    set(plain "${PROJECT_BINARY_DIR}/packaging/man/${page}")
    configure_file("${PROJECT_SOURCE_DIR}/docs/man/${page}.in" "${plain}" @ONLY NEWLINE_STYLE UNIX)
    add_custom_command(OUTPUT "${plain}.gz"
        COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh "${KESTRUNE_GZIP}" "${plain}" "${plain}.gz"
        DEPENDS "${plain}"
        COMMENT "Compressing the manual page ${page}"
        VERBATIM)
    list(APPEND _kestrune_man_files "${plain}.gz")
endforeach()
add_custom_target(manpages ALL DEPENDS ${_kestrune_man_files})

# Runs first: the folders with the usual modes (cmake/InstallSteps.cmake).
set(_kestrune_folders "${_kestrune_lib}" bin share/applications share/metainfo
    share/icons/hicolor/scalable/apps share/man/man1 share/doc/kestrune)
if(KESTRUNE_SPELL_DICTIONARY_FILES)
    list(APPEND _kestrune_folders "${_kestrune_lib}/qtwebengine_dictionaries")
endif()
foreach(size ${_kestrune_icon_sizes})
    list(APPEND _kestrune_folders "share/icons/hicolor/${size}x${size}/apps")
endforeach()
install(CODE "
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallSteps.cmake\")
    kestrune_config_folder(\"\${CMAKE_INSTALL_PREFIX}\" _kestrune_config)
    foreach(dir ${_kestrune_folders})
        kestrune_make_folder(\"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    endforeach()
    kestrune_make_folder(\"\${_kestrune_config}\")
")

install(TARGETS kestrune kestrune-settings RUNTIME DESTINATION "${_kestrune_lib}")
# The spelling dictionaries (cmake/SpellDictionaries.cmake), where the engine
# looks for them: beside the executable.
if(KESTRUNE_SPELL_DICTIONARY_FILES)
    install(FILES ${KESTRUNE_SPELL_DICTIONARY_FILES}
        DESTINATION "${_kestrune_lib}/qtwebengine_dictionaries")
endif()

foreach(size ${_kestrune_icon_sizes})
    install(FILES "${_kestrune_resources}/icon-${size}.png"
        DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME kestrune.png)
endforeach()
install(FILES "${_kestrune_packaging}/kestrune.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${_kestrune_packaging}/${KESTRUNE_APPSTREAM_ID}.metainfo.xml" DESTINATION share/metainfo)
install(FILES ${_kestrune_man_files} DESTINATION share/man/man1)
install(FILES "${_kestrune_packaging}/copyright" DESTINATION share/doc/kestrune)

# The settings file goes below etc, kept where it is installed already. The
# menu entry's command and the links name the files where they are really
# installed, which `cmake --install --prefix` may change after configuring:
# all are made at install time, from the prefix in force then.
install(CODE "
    set(_kestrune_settings \"${PROJECT_BINARY_DIR}/packaging/settings.ini\")
    set(_kestrune_desktop_in \"${_kestrune_packaging}/kestrune.desktop.in\")
    set(_kestrune_lib \"\${CMAKE_INSTALL_PREFIX}/${_kestrune_lib}\")
")
install(CODE [[
    kestrune_install_settings("${_kestrune_settings}" "${_kestrune_config}")
    kestrune_link("${_kestrune_config}/settings.ini" "${_kestrune_lib}/settings.ini")
    foreach(program kestrune kestrune-settings)
        kestrune_link("${_kestrune_lib}/${program}" "${CMAKE_INSTALL_PREFIX}/bin/${program}")
    endforeach()

    set(KESTRUNE_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/bin/kestrune")
    set(_kestrune_entry "${CMAKE_INSTALL_PREFIX}/share/applications/kestrune.desktop")
    message(STATUS "Installing: $ENV{DESTDIR}${_kestrune_entry}")
    file(READ "${_kestrune_desktop_in}" _kestrune_text)
    string(CONFIGURE "${_kestrune_text}" _kestrune_text @ONLY)
    file(WRITE "$ENV{DESTDIR}${_kestrune_entry}" "${_kestrune_text}")
    file(CHMOD "$ENV{DESTDIR}${_kestrune_entry}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_kestrune_entry}")
]])

# --- Debian package --------------------------------------------------------

set(CPACK_PACKAGE_NAME "kestrune")
set(CPACK_PACKAGE_VENDOR "Kestrune")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the Kestrune web service")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kestrune shows the Kestrune web service in a window of its own: a branded,\n"
    "borderless window with an embedded Chromium (Qt WebEngine) browser. The\n"
    "start page and the browser's switches are set in /etc/kestrune/settings.ini.\n"
    "Nothing is kept between runs: cookies, cache and web storage end with the\n"
    "process.")
set(KESTRUNE_PACKAGE_CONTACT "Kestrune maintainers <maintainers@kestrune.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${KESTRUNE_PACKAGE_CONTACT}")

set(CPACK_GENERATOR "DEB")
# Staging through DESTDIR keeps /etc/kestrune inside the package tree, never
# the packaging machine's own /etc.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_INSTALL_PREFIX}")
# A Debian revision (1.0.0.0-1): a version without one marks a native
# package, whose changelog lintian wants as changelog.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE "1")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform plugin: without it the window runs through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
# The Hunspell packages whose dictionaries the package carries, converted.
foreach(package ${KESTRUNE_SPELL_PACKAGES})
    string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", ${package}")
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# dpkg-deb marks no conffile by itself (debhelper would): listing it keeps an
# administrator's edits across upgrades and removal.
file(WRITE "${PROJECT_BINARY_DIR}/packaging/debian/conffiles" "/etc/kestrune/settings.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/packaging/debian/conffiles")
# What only the package has: its changelog, made for the version being
# packaged (cpack -R may change it), and lintian's overrides.
set(CPACK_INSTALL_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebianFiles.cmake")
set(CPACK_KESTRUNE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_KESTRUNE_GZIP "${KESTRUNE_GZIP}")

set(CPACK_SOURCE_GENERATOR "TGZ")
# CPack reads these once more as CMake code: hence the doubled backslashes.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-[^/]*/" "/results/")

include(CPack)
