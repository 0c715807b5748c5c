# The flags of what is shipped, in the trees that make it and check it (STATUSCODES_RELEASE_FLAGS):
# the same bytes from every build of a commit, and Debian's hardening.

# No folder of the build machine in the program: file names in debug information, assertions
# and macros are written relative to the source folder, and to "build" for generated files.
# The compiler takes the last of the maps that fit a name, so the build folder is named after
# the source folder it may lie in.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()

# MinGW's linker writes the time of linking into the executable's header unless told not to.
if(MINGW)
    add_link_options(LINKER:--no-insert-timestamp)
endif()

# On Debian the program is compiled and linked with the flags of Debian's own packages, every
# hardening feature on: fortified libc calls, the stack protector, relocations made read-only
# and bound at start. The build type still chooses optimisation and debug information, and the
# build maps its folders itself (above). Not under the sanitizers, which fortified calls do not
# go with, nor for another system; for another architecture of Debian
# (packaging/deb/cross.cmake), that architecture's. A Debian package build, whose tools give
# these flags themselves, turns them off here.
option(STATUSCODES_DEBIAN_BUILD_FLAGS "Compile and link with dpkg-buildflags' hardening flags" ON)
if(NOT STATUSCODES_DEBIAN_BUILD_FLAGS OR STATUSCODES_SANITIZE
   OR (CMAKE_CROSSCOMPILING AND NOT STATUSCODES_DEB_ARCH) OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: building without Debian's hardening flags")
    return()
endif()

# debian_flags(OUT VARIABLE): the flags dpkg-buildflags gives for VARIABLE, as one string.
function(debian_flags out variable)
    set(host)
    if(STATUSCODES_DEB_ARCH)
        set(host DEB_HOST_ARCH=${STATUSCODES_DEB_ARCH})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${host}
                            ${DPKG_BUILDFLAGS} --get ${variable}
                    RESULT_VARIABLE failed OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g$|^-O|prefix-map=")
    # glibc's fortified calls need an optimised build, and warn, which -Werror fails, without.
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        list(FILTER flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
    endif()
    list(JOIN flags " " flags)
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

# Where the environment's CPPFLAGS, CXXFLAGS and LDFLAGS would go, as Debian's debhelper passes
# them, before the build type's own.
debian_flags(cppflags CPPFLAGS)
debian_flags(cxxflags CXXFLAGS)
debian_flags(ldflags LDFLAGS)
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
message(STATUS "Debian's hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
