# Read by CPack for each kind of package before it makes it.
# A Debian package installs under /usr; the tarball unpacks where it is put.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
# Every member of every package carries the commit's time; CPack reads it from its environment.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SOURCE_DATE_EPOCH})
