# Install-time helpers, included by the install rules (cmake/Install.cmake)
# and by CPack's install script (cmake/DebianFiles.cmake). They work on the
# prefix in force when installing, which `cmake --install --prefix` may
# change after configuring, and write below $ENV{DESTDIR}.

# The folder of the configuration file: /etc for the prefix /usr, as
# Debian's packages have it, else etc below the prefix (/usr/local/etc).
function(kestrune_config_folder prefix out)
    if(prefix STREQUAL "/usr")
        set(${out} "/etc/kestrune" PARENT_SCOPE)
    else()
        set(${out} "${prefix}/etc/kestrune" PARENT_SCOPE)
    endif()
endfunction()

# mkdir() applies the umask, so under a strict one the folders would be
# private. Folders get the usual modes: all of them inside a DESTDIR tree
# (a package's included), only those it creates on a live system.
function(kestrune_make_folder dir)
    if(dir STREQUAL "" OR dir STREQUAL "/")
        return()
    endif()
    get_filename_component(parent "${dir}" DIRECTORY)
    if(NOT parent STREQUAL dir)
        kestrune_make_folder("${parent}")
    endif()
    if(NOT "$ENV{DESTDIR}" STREQUAL "" OR NOT IS_DIRECTORY "${dir}")
        file(MAKE_DIRECTORY "$ENV{DESTDIR}${dir}")
        file(CHMOD "$ENV{DESTDIR}${dir}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
            GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endfunction()

# A symbolic link as Debian wants it: relative within one top-level folder,
# so that it also works in a tree not mounted at / (a DESTDIR, dpkg --root),
# absolute across them (/usr/lib/kestrune/settings.ini -> /etc/...).
function(kestrune_link target link)
    string(REGEX MATCH "^/[^/]*" target_top "${target}")
    string(REGEX MATCH "^/[^/]*" link_top "${link}")
    get_filename_component(folder "${link}" DIRECTORY)
    if(target_top STREQUAL link_top)
        file(RELATIVE_PATH target "${folder}" "${target}")
    endif()
    kestrune_make_folder("${folder}")
    message(STATUS "Installing: $ENV{DESTDIR}${link} -> ${target}")
    file(CREATE_LINK "${target}" "$ENV{DESTDIR}${link}" SYMBOLIC)
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${link}" PARENT_SCOPE)
endfunction()

# The example settings into folder, unless a settings.ini is there already:
# installing over an installed client keeps the administrator's settings. A
# package is staged in an empty tree, so it always carries the example.
function(kestrune_install_settings example folder)
    if(EXISTS "$ENV{DESTDIR}${folder}/settings.ini")
        message(STATUS "Kept: $ENV{DESTDIR}${folder}/settings.ini")
    else()
        file(INSTALL DESTINATION "${folder}" TYPE FILE
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
            FILES "${example}")
    endif()
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()
