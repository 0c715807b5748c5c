# The program for another architecture of Debian, as dpkg names it (-DSTATUSCODES_DEB_ARCH=arm64),
# built with Debian's cross compilers against that architecture's packages, which multiarch
# installs beside the machine's own; Qt's build tools (moc, rcc) are the machine's.
#   cmake -DCMAKE_TOOLCHAIN_FILE=packaging/deb/cross.cmake -DSTATUSCODES_DEB_ARCH=arm64 ...
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STATUSCODES_DEB_ARCH)
if(NOT STATUSCODES_DEB_ARCH)
    message(FATAL_ERROR "Name the architecture to build for: -DSTATUSCODES_DEB_ARCH=arm64")
endif()

# deb_host(OUT VARIABLE): dpkg-architecture's VARIABLE for the architecture built for.
function(deb_host out variable)
    execute_process(COMMAND dpkg-architecture -a ${STATUSCODES_DEB_ARCH} -q ${variable}
                    RESULT_VARIABLE failed OUTPUT_VARIABLE value ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        message(FATAL_ERROR "dpkg-architecture knows no architecture ${STATUSCODES_DEB_ARCH}")
    endif()
    set(${out} ${value} PARENT_SCOPE)
endfunction()
deb_host(gnu_type DEB_HOST_GNU_TYPE)
deb_host(CMAKE_SYSTEM_PROCESSOR DEB_HOST_GNU_CPU)
deb_host(CMAKE_LIBRARY_ARCHITECTURE DEB_HOST_MULTIARCH)

set(CMAKE_C_COMPILER ${gnu_type}-gcc)
set(CMAKE_CXX_COMPILER ${gnu_type}-g++)
set(QT_HOST_PATH /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
