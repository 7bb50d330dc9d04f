# What `cmake --install` places and what `make package` packs into
# keldorain_<version>_amd64.deb. Paths are relative to the install prefix,
# so the same tree works under /usr, /usr/local or any folder (the game
# finds its content from its own folder, see source/contentroot.h).
set(KELDORAIN_RELEASE_DATE 2026-12-18)
set(KELDORAIN_APP_ID io.github.keldorain.Keldorain)
set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

configure_file(${PACKAGING_DIR}/${KELDORAIN_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${KELDORAIN_APP_ID}.metainfo.xml
               @ONLY)
configure_file(${PACKAGING_DIR}/keldorain.6.in
               ${CMAKE_BINARY_DIR}/packaging/keldorain.6 @ONLY)

install(TARGETS keldorain RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/GameResource v1.2"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/keldorain)
install(FILES ${PACKAGING_DIR}/${KELDORAIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PACKAGING_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${KELDORAIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/keldorain.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package. Depends comes from the shared libraries the program
# links (dpkg-shlibdeps), so it names exactly what the build used.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keldorain)
set(CPACK_PACKAGE_VENDOR "The KELDORAIN developers")
set(CPACK_PACKAGE_CONTACT "The KELDORAIN developers <keldorain@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "small top-down maze game of fading footsteps")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Walk a traveller through a maze of stone walls to the lit door, leaving
fading footprints behind, and see your time and steps. A title screen with
music, a tutorial with blinking key hints and six stages.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The start-up question is drawn in X core fonts; this one has its Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-kaname, zenity, libdecor-0-plugin-1-cairo")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
