# The Debian package, written by scripts/package through CPack from the build tree's "debian"
# component (cmake/Install.cmake): lapline_<version>_amd64.deb, installing to /usr/games and
# /usr/share/games/lapline as Debian's games do. Its library
# dependencies are what dpkg-shlibdeps finds in the binary; the few things the game opens by
# name at run time (the GL and EGL loaders libepoxy reaches for, the UI font) are named here.
# The binary is stripped; its debugging symbols go into lapline-dbgsym_<version>_amd64.ddeb.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PACKAGE_NAME lapline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lapline developers")
set(CPACK_PACKAGE_CONTACT "Lapline developers <lapline@lapline.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LAPLINE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "3D car-racing game against computer-driven cars
Lapline is a single-player 3D car-racing game. Pick a car and its colour in
the garage, then race a season against three computer-driven cars, one
against one, or a knockout, on seven circuits that winning unlocks.
.
It plays with a keyboard, a touch screen or a gamepad, records every race
for playback and races your best laps again as a ghost car.")

include(CPack)
