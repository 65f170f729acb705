# Spelling dictionaries, converted at build time from the system's Hunspell
# dictionaries into the engine's .bdic format, into qtwebengine_dictionaries
# beside the built executable, where the engine looks for them. Each keeps
# Hunspell's name, en_US.dic giving en_US.bdic, and the engine is told that
# name: Debian's engine of Debian 13 and later first asks for the same name in
# /usr/share/hunspell-bdic (where Debian's own Hunspell packages put theirs)
# and finds no "en-US" there.
#
# Sets, for the install rules and the packaging tests:
#   KESTRUNE_SPELL_DICTIONARY_FILES  the .bdic files made (with generator expressions)
#   KESTRUNE_SPELL_DICTIONARIES      their languages (a cache entry)
#   KESTRUNE_SPELL_PACKAGES          the Debian packages they came from (a cache entry)

set(KESTRUNE_HUNSPELL_DIR "/usr/share/hunspell" CACHE PATH
    "Folder of the Hunspell dictionaries (NAME.dic and NAME.aff) converted at build time")
set(KESTRUNE_SPELL_LANGUAGES
    en_US en_GB de_DE de_AT de_CH fr_FR es_ES it_IT nl_NL pt_BR pt_PT pl_PL sv_SE da_DK cs_CZ ru_RU
    CACHE STRING "Hunspell dictionaries converted where the system has them")

# Qt's own tools package names the converter where it has it; Debian's
# qt6-webengine-dev-tools puts it in Qt's libexec folder.
find_package(Qt6 QUIET COMPONENTS WebEngineCoreTools)
set(_kestrune_convert_hints "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}")
if(TARGET Qt6::qwebengine_convert_dict)
    get_target_property(_kestrune_convert_tool Qt6::qwebengine_convert_dict LOCATION)
    get_filename_component(_kestrune_convert_tool "${_kestrune_convert_tool}" DIRECTORY)
    list(PREPEND _kestrune_convert_hints "${_kestrune_convert_tool}")
endif()
find_program(KESTRUNE_CONVERT_DICT qwebengine_convert_dict
    HINTS ${_kestrune_convert_hints}
    PATHS /usr/lib/qt6/libexec /usr/libexec/qt6 /usr/lib/qt6/bin
    DOC "Qt WebEngine's converter of Hunspell dictionaries")

set(KESTRUNE_SPELL_DICTIONARY_FILES)
set(_kestrune_languages)
set(_kestrune_packages)
# The executable's folder; a file's output cannot name it as $<TARGET_FILE_DIR>.
get_target_property(_kestrune_folder kestrune RUNTIME_OUTPUT_DIRECTORY)
if(NOT _kestrune_folder)
    get_target_property(_kestrune_folder kestrune BINARY_DIR)
endif()
get_property(_kestrune_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(_kestrune_multi_config)
    string(APPEND _kestrune_folder "/$<CONFIG>")
endif()
string(APPEND _kestrune_folder "/qtwebengine_dictionaries")
if(KESTRUNE_CONVERT_DICT)
    foreach(name ${KESTRUNE_SPELL_LANGUAGES})
        set(dic "${KESTRUNE_HUNSPELL_DIR}/${name}.dic")
        set(aff "${KESTRUNE_HUNSPELL_DIR}/${name}.aff")
        if(NOT EXISTS "${dic}" OR NOT EXISTS "${aff}")
            continue()
        endif()
        set(language "${name}")
        set(bdic "${_kestrune_folder}/${language}.bdic")
        add_custom_command(OUTPUT "${bdic}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${_kestrune_folder}"
            COMMAND "${KESTRUNE_CONVERT_DICT}" "${dic}" "${bdic}"
            DEPENDS "${dic}" "${aff}"
            COMMENT "Converting the ${name} spelling dictionary"
            VERBATIM)
        list(APPEND KESTRUNE_SPELL_DICTIONARY_FILES "${bdic}")
        list(APPEND _kestrune_languages "${language}")
        # The package that brought the dictionary, for the .deb to recommend.
        execute_process(COMMAND dpkg-query --search "${dic}"
            OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
        if(status STREQUAL "0")
            string(REGEX REPLACE "^([^:,]+).*" "\\1" owner "${owner}")
            string(STRIP "${owner}" owner)
            list(APPEND _kestrune_packages "${owner}")
        endif()
    endforeach()
endif()
list(REMOVE_DUPLICATES _kestrune_packages)
set(KESTRUNE_SPELL_DICTIONARIES "${_kestrune_languages}" CACHE INTERNAL
    "Languages of the spelling dictionaries built")
set(KESTRUNE_SPELL_PACKAGES "${_kestrune_packages}" CACHE INTERNAL
    "Debian packages of the Hunspell dictionaries converted")

if(KESTRUNE_SPELL_DICTIONARY_FILES)
    message(STATUS "Spelling dictionaries: ${_kestrune_languages}")
    add_custom_target(spelldictionaries ALL DEPENDS ${KESTRUNE_SPELL_DICTIONARY_FILES})
    add_dependencies(kestrune spelldictionaries)
elseif(NOT KESTRUNE_CONVERT_DICT)
    message(STATUS "Spelling dictionaries: none (no qwebengine_convert_dict)")
else()
    message(STATUS "Spelling dictionaries: none (no Hunspell dictionary in ${KESTRUNE_HUNSPELL_DIR})")
endif()
