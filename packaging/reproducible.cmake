# Two builds of one commit give the same bytes, wherever and whenever they are made: every time
# a tool stamps into what it makes is the commit's (here, for every build, as the packages and
# their scripts take it), and no folder of the build machine gets in (releaseflags.cmake, in
# the trees that make what is shipped).

# The commit's time, from git in a clone, or from the file that git archive fills in when it
# makes a source tarball. A time given in the environment, as Debian's package builds give it,
# comes first.
set(commit_time_file ${PROJECT_SOURCE_DIR}/packaging/commit-time.txt)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(STATUSCODES_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only if the source folder is the top of the work tree: a tarball unpacked inside some
        # other clone must not take that clone's time.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-prefix
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        RESULT_VARIABLE git_failed OUTPUT_VARIABLE prefix ERROR_QUIET
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT git_failed AND prefix STREQUAL "")
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            OUTPUT_VARIABLE STATUSCODES_SOURCE_DATE_EPOCH ERROR_QUIET
                            OUTPUT_STRIP_TRAILING_WHITESPACE)
            # A new commit or checkout configures again, so the time follows the commit.
            execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                                    --git-path logs/HEAD
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            OUTPUT_VARIABLE head_log ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(EXISTS "${head_log}")
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
            endif()
        endif()
    endif()
    if(NOT STATUSCODES_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        file(STRINGS ${commit_time_file} STATUSCODES_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
    endif()
endif()
if(NOT STATUSCODES_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(WARNING "No commit time found (neither a git clone nor a tarball of git archive), "
        "so the build stamps the current time: set SOURCE_DATE_EPOCH for a reproducible build.")
    string(TIMESTAMP STATUSCODES_SOURCE_DATE_EPOCH "%s" UTC)
endif()

# For the scripts that pack the Windows and web builds and the release.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/source-date-epoch
     CONTENT "${STATUSCODES_SOURCE_DATE_EPOCH}\n")

# Directories made by an install are 0755 whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
