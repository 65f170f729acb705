# Install layout and packages.
#
# The client reads settings.ini from the folder of its own executable, so it is
# installed as one self-contained folder, /opt/kestrune by default, holding the
# executable, an example settings.ini and the spelling dictionaries
# (qtwebengine_dictionaries/). What the desktop looks for in fixed
# places (a link on the PATH, the menu entry, icons, AppStream data) goes below
# KESTRUNE_DESKTOP_PREFIX, /usr by default. Both honour DESTDIR.
#
#   cmake --install build/release                    # as root: this machine
#   DESTDIR=/tmp/stage cmake --install build/release # a staging tree
#   scripts/package                                  # the .deb, through CPack

if(UNIX AND NOT APPLE AND CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "/opt/kestrune" CACHE PATH
        "Folder that receives the client's executable and its settings.ini" FORCE)
endif()

set(_kestrune_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(_kestrune_resources "${PROJECT_SOURCE_DIR}/src/resources")

# The example shows the built-in start page, which is a build setting.
configure_file("${_kestrune_packaging}/settings.ini.in"
    "${PROJECT_BINARY_DIR}/packaging/settings.ini" @ONLY NEWLINE_STYLE UNIX)

if(WIN32)
    # Icon, version resource and manifest are compiled into the executable;
    # Qt's own files are put beside it by windeployqt (docs/windows.md).
    enable_language(RC)
    target_sources(kestrune PRIVATE
        "${_kestrune_resources}/kestrune.rc"
        "${_kestrune_resources}/kestrune.manifest")
endif()

set(KESTRUNE_DESKTOP_PREFIX "/usr" CACHE PATH
    "Prefix of the PATH link, menu entry, icons and AppStream data (absolute)")
set(KESTRUNE_APPSTREAM_ID "com.kestrune.Kestrune")
set(_kestrune_share "${KESTRUNE_DESKTOP_PREFIX}/share")
set(_kestrune_icon_sizes 16 32 48 72)

# Runs first. mkdir() applies the umask, so under a strict one the folders that
# installing creates would be private, and so would a package's (CPack makes
# the staged prefix itself). Folders get the usual modes: all of them inside a
# DESTDIR tree, only those it creates on a live system.
set(_kestrune_folders "\${CMAKE_INSTALL_PREFIX}")
if(KESTRUNE_SPELL_DICTIONARY_FILES)
    list(APPEND _kestrune_folders "\${CMAKE_INSTALL_PREFIX}/qtwebengine_dictionaries")
endif()
if(NOT WIN32 AND NOT APPLE)
    list(APPEND _kestrune_folders
        "${KESTRUNE_DESKTOP_PREFIX}/bin"
        "${_kestrune_share}/applications"
        "${_kestrune_share}/metainfo"
        "${_kestrune_share}/icons/hicolor/scalable/apps")
    foreach(size ${_kestrune_icon_sizes})
        list(APPEND _kestrune_folders "${_kestrune_share}/icons/hicolor/${size}x${size}/apps")
    endforeach()
endif()
install(CODE "
    function(_kestrune_make_directory root dir)
        if(dir STREQUAL \"\" OR dir STREQUAL \"/\")
            return()
        endif()
        get_filename_component(parent \"\${dir}\" DIRECTORY)
        if(NOT parent STREQUAL dir)
            _kestrune_make_directory(\"\${root}\" \"\${parent}\")
        endif()
        if(NOT root STREQUAL \"\" OR NOT IS_DIRECTORY \"\${dir}\")
            file(MAKE_DIRECTORY \"\${root}\${dir}\")
            file(CHMOD \"\${root}\${dir}\" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
    endfunction()
    foreach(dir ${_kestrune_folders})
        _kestrune_make_directory(\"\$ENV{DESTDIR}\" \"\${dir}\")
    endforeach()
")

install(TARGETS kestrune RUNTIME DESTINATION .)
# Beside the client, so that it finds the same settings.ini.
install(TARGETS kestrune-settings RUNTIME DESTINATION .)
# The spelling dictionaries (cmake/SpellDictionaries.cmake), where the engine
# looks for them: beside the executable.
if(KESTRUNE_SPELL_DICTIONARY_FILES)
    install(FILES ${KESTRUNE_SPELL_DICTIONARY_FILES} DESTINATION qtwebengine_dictionaries)
endif()

# Installing over an installed client keeps the administrator's settings; a
# package is staged in an empty tree, so it always carries the example.
install(CODE "set(_kestrune_settings \"${PROJECT_BINARY_DIR}/packaging/settings.ini\")")
install(CODE [[
    if(EXISTS "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/settings.ini")
        message(STATUS "Kept: $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/settings.ini")
    else()
        file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}" TYPE FILE
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
            FILES "${_kestrune_settings}")
    endif()
]])

if(WIN32 OR APPLE)
    return()
endif()

foreach(size ${_kestrune_icon_sizes})
    install(FILES "${_kestrune_resources}/icon-${size}.png"
        DESTINATION "${_kestrune_share}/icons/hicolor/${size}x${size}/apps"
        RENAME kestrune.png)
endforeach()
install(FILES "${_kestrune_packaging}/kestrune.svg"
    DESTINATION "${_kestrune_share}/icons/hicolor/scalable/apps")
install(FILES "${_kestrune_packaging}/${KESTRUNE_APPSTREAM_ID}.metainfo.xml"
    DESTINATION "${_kestrune_share}/metainfo")

# The menu entry's command and the PATH link name the executable where it is
# really installed, which `cmake --install --prefix` may change after
# configuring: both are made at install time, from the prefix in force then.
install(CODE "
    set(_kestrune_desktop_prefix \"${KESTRUNE_DESKTOP_PREFIX}\")
    set(_kestrune_desktop_in \"${_kestrune_packaging}/kestrune.desktop.in\")
")
install(CODE [[
    set(KESTRUNE_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/kestrune")
    set(_kestrune_entry "${_kestrune_desktop_prefix}/share/applications/kestrune.desktop")
    message(STATUS "Installing: $ENV{DESTDIR}${_kestrune_entry}")
    file(READ "${_kestrune_desktop_in}" _kestrune_text)
    string(CONFIGURE "${_kestrune_text}" _kestrune_text @ONLY)
    file(WRITE "$ENV{DESTDIR}${_kestrune_entry}" "${_kestrune_text}")
    file(CHMOD "$ENV{DESTDIR}${_kestrune_entry}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_kestrune_entry}")

    # Relative, so that the link also works in a tree that is not mounted at /
    # (a DESTDIR, a chroot, dpkg --root); the client follows it to its real
    # folder because it asks the kernel for its own path (/proc/self/exe).
    set(_kestrune_link "${_kestrune_desktop_prefix}/bin/kestrune")
    file(RELATIVE_PATH _kestrune_target "${_kestrune_desktop_prefix}/bin" "${KESTRUNE_EXECUTABLE}")
    message(STATUS "Installing: $ENV{DESTDIR}${_kestrune_link} -> ${_kestrune_target}")
    file(CREATE_LINK "${_kestrune_target}" "$ENV{DESTDIR}${_kestrune_link}" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_kestrune_link}")
]])

# --- Debian package --------------------------------------------------------

set(CPACK_PACKAGE_NAME "kestrune")
set(CPACK_PACKAGE_VENDOR "Kestrune")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the Kestrune web service")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kestrune shows the Kestrune web service in a window of its own: a branded,\n"
    "borderless window with an embedded Chromium (Qt WebEngine) browser. The\n"
    "start page and the right-click switch are set in /opt/kestrune/settings.ini.\n"
    "Nothing is kept between runs: cookies, cache and web storage end with the\n"
    "process.")
set(KESTRUNE_PACKAGE_CONTACT "Kestrune maintainers <maintainers@kestrune.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${KESTRUNE_PACKAGE_CONTACT}")

set(CPACK_GENERATOR "DEB")
# Staging through DESTDIR keeps the absolute desktop destinations inside the
# package tree, never the packaging machine's own /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/opt/kestrune")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_INSTALL_PREFIX}")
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

# dpkg treats only files under /etc as configuration by itself; listing the
# settings file keeps an administrator's edits across upgrades and removal.
file(WRITE "${PROJECT_BINARY_DIR}/packaging/debian/conffiles"
    "${CPACK_INSTALL_PREFIX}/settings.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/packaging/debian/conffiles")

set(CPACK_SOURCE_GENERATOR "TGZ")
# CPack reads these once more as CMake code: hence the doubled backslashes.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-[^/]*/" "/results/")

include(CPack)
