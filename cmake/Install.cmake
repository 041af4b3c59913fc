# `cmake --install`: the game, its assets, its desktop entry, icons, AppStream metainfo and man
# page, under CMAKE_INSTALL_PREFIX (and DESTDIR). Nothing of the tests, benchmarks or tools.
#
# The game finds its assets from where its binary is (AssetPath): LAPLINE_INSTALL_BINDIR and
# LAPLINE_INSTALL_ASSETSDIR must stay one of the pairs it looks for, bin + share/lapline (the
# default) or games + share/games/lapline (Debian's games). The Debian package's own layout is
# the component "debian", which a plain install leaves out (cmake/Package.cmake packs it), so
# one build tree serves both.
include(GNUInstallDirs)

set(LAPLINE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "where the game's binary is installed")
set(LAPLINE_INSTALL_ASSETSDIR ${CMAKE_INSTALL_DATADIR}/lapline CACHE STRING "where the game's assets are installed")
set(LAPLINE_HOMEPAGE "https://lapline.example.org" CACHE STRING "the game's web site, named in its AppStream metainfo")

cmake_path(GET LAPLINE_INSTALL_BINDIR PARENT_PATH bin_parent)
cmake_path(RELATIVE_PATH LAPLINE_INSTALL_ASSETSDIR BASE_DIRECTORY "${bin_parent}" OUTPUT_VARIABLE assets_from_prefix)
if(IS_ABSOLUTE "${LAPLINE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${LAPLINE_INSTALL_ASSETSDIR}"
   OR NOT assets_from_prefix MATCHES "^share/(games/)?lapline$" OR bin_parent MATCHES "/")
  message(WARNING "The game looks for its assets in ../share/games/lapline or ../share/lapline beside its binary; "
                  "LAPLINE_INSTALL_BINDIR=${LAPLINE_INSTALL_BINDIR} with LAPLINE_INSTALL_ASSETSDIR=${LAPLINE_INSTALL_ASSETSDIR} "
                  "installs a game that needs --assets")
endif()

# What is built for an install: the version stamp that tells this version's assets from
# another's, the metainfo and manual page with the version filled in, and the compressed manual
# page and changelog Debian wants.
file(WRITE ${CMAKE_BINARY_DIR}/dist/version "${PROJECT_VERSION}\n")
configure_file(${CMAKE_SOURCE_DIR}/dist/lapline.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/lapline.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/lapline.6.in ${CMAKE_BINARY_DIR}/dist/lapline.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog ${CMAKE_BINARY_DIR}/dist/changelog COPYONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/lapline.6.gz ${CMAKE_BINARY_DIR}/dist/changelog.gz
                   COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/dist/lapline.6 ${CMAKE_BINARY_DIR}/dist/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/dist/lapline.6 ${CMAKE_BINARY_DIR}/dist/changelog VERBATIM)
add_custom_target(lapline_dist ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/lapline.6.gz ${CMAKE_BINARY_DIR}/dist/changelog.gz)

# Everything installed, with the binary in `bindir`, the assets in `assetsdir` (both under the
# prefix) and the rest where the desktop looks for it; the remaining arguments go to every
# install() (a component).
function(lapline_install bindir assetsdir)
  install(TARGETS lapline RUNTIME DESTINATION ${bindir} ${ARGN})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${assetsdir} ${ARGN})
  install(FILES ${CMAKE_BINARY_DIR}/dist/version DESTINATION ${assetsdir} ${ARGN})
  # The menu entry, the icons the game drew of its car (lapline --write-icon, see
  # dist/README.md), the AppStream metainfo and the manual page.
  install(FILES ${CMAKE_SOURCE_DIR}/dist/lapline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${ARGN})
  foreach(size 64 128 256 512)
    install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/lapline-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME lapline.png ${ARGN})
  endforeach()
  install(FILES ${CMAKE_BINARY_DIR}/dist/lapline.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo ${ARGN})
  install(FILES ${CMAKE_BINARY_DIR}/dist/lapline.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 ${ARGN})
endfunction()

lapline_install(${LAPLINE_INSTALL_BINDIR} ${LAPLINE_INSTALL_ASSETSDIR})
lapline_install(games share/games/lapline COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz
        DESTINATION share/doc/lapline COMPONENT debian EXCLUDE_FROM_ALL)
