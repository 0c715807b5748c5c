# Per package kind: a Debian package installs under /usr; the tarball unpacks where it is put.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
