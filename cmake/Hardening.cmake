# The hardening that Debian's packages are built with (dpkg-buildflags with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all), for every build of the client on
# GCC or Clang: stack protector, stack clash protection, control-flow
# protection, fortified functions, read-only relocations bound at start, and
# format strings checked. Set here rather than taken from dpkg-buildflags at
# build time, so that a plain `cmake --build` is hardened as the package is,
# and alike on every release: Debian 12's dpkg-buildflags leaves out stack
# clash and control-flow protection, which later releases add. Fortification
# is at level 3, which also checks buffers whose size is known only at run
# time (GCC 12, glibc 2.34 and later).
#
# _FORTIFY_SOURCE needs the optimizer (glibc warns without it, which
# warnings-as-errors turns into a failed build), and it hides the string
# functions from AddressSanitizer's interceptors: Debug builds and builds
# with a sanitizer go without it.

option(KESTRUNE_HARDENING "Build with Debian's hardening flags (hardening=+all)" ON)

if(NOT KESTRUNE_HARDENING OR MSVC OR WIN32
        OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

add_compile_options(-Wformat -Werror=format-security)
set(_kestrune_hardening -fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    list(APPEND _kestrune_hardening -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    list(APPEND _kestrune_hardening -mbranch-protection=standard)
endif()
foreach(flag ${_kestrune_hardening})
    string(MAKE_C_IDENTIFIER "KESTRUNE_HAS${flag}" have)
    check_cxx_compiler_flag("${flag}" ${have})
    if(${have})
        add_compile_options("${flag}")
    endif()
endforeach()

if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    # Redefined, not added, where a compiler predefines another level.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# The linker marks an executable as protected only when every object in it
# is marked, and Debian 12's C start files (crt1.o, crti.o) are not, though
# everything compiled here is: the marks are set on the output instead. That
# release's C library does not enforce them; later ones mark their own.
if(KESTRUNE_HAS_fcf_protection)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-Wl,-z,ibt,-z,shstk" KESTRUNE_HAS_cet_marks)
    if(KESTRUNE_HAS_cet_marks)
        add_link_options(-Wl,-z,ibt,-z,shstk)
    endif()
endif()

# The compile commands, for the packaging test that checks these flags.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
