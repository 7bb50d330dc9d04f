# What `cmake --install` places and what `make package` packs into
# keldorain_<version>_amd64.deb, laid out as Debian lays out games. Paths
# are relative to the install prefix, so the same tree works under /usr,
# /usr/local or any folder (the game finds its content from its own folder,
# see source/contentroot.h).
set(KELDORAIN_APP_ID io.github.keldorain.Keldorain)
set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
# The maintainer, the licence and the copyright.
include(${PACKAGING_DIR}/owner.cmake)

# The newest release in CHANGELOG.md is this version, and its date is the
# release date the metainfo and the man page show.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md KELDORAIN_NEWEST_RELEASE
     REGEX "^## " LIMIT_COUNT 1)
string(REGEX MATCH "^## ([^ ]+) \\(([0-9-]+)\\)$" KELDORAIN_NEWEST_RELEASE
       "${KELDORAIN_NEWEST_RELEASE}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release must be ${PROJECT_VERSION}, "
          "as \"## ${PROJECT_VERSION} (<date>)\"")
endif()
set(KELDORAIN_RELEASE_DATE ${CMAKE_MATCH_2})

configure_file(${PACKAGING_DIR}/${KELDORAIN_APP_ID}.metainfo.xml.in
               ${PACKAGING_OUT}/${KELDORAIN_APP_ID}.metainfo.xml @ONLY)
configure_file(${PACKAGING_DIR}/keldorain.6.in ${PACKAGING_OUT}/keldorain.6 @ONLY)
configure_file(${PACKAGING_DIR}/copyright.in ${PACKAGING_OUT}/copyright @ONLY)
execute_process(COMMAND bash ${PACKAGING_DIR}/debian_changelog.sh
                        ${CMAKE_SOURCE_DIR}/CHANGELOG.md keldorain
                        ${KELDORAIN_MAINTAINER} ${PACKAGING_OUT}/changelog
                COMMAND_ERROR_IS_FATAL ANY)
# Documents ship compressed as gzip -9n makes them: no name or time inside,
# so the same sources give the same package.
foreach(document changelog keldorain.6)
  add_custom_command(OUTPUT ${PACKAGING_OUT}/${document}.gz
                     COMMAND gzip -9nkf ${PACKAGING_OUT}/${document}
                     DEPENDS ${PACKAGING_OUT}/${document})
  list(APPEND PACKAGING_DOCUMENTS ${PACKAGING_OUT}/${document}.gz)
endforeach()
add_custom_target(keldorain_documents ALL DEPENDS ${PACKAGING_DOCUMENTS})

# Stripped as Debian strips: the compilers' version notes go too.
add_custom_command(TARGET keldorain POST_BUILD
                   COMMAND objcopy --remove-section=.comment
                           $<TARGET_FILE:keldorain>)

install(TARGETS keldorain RUNTIME DESTINATION ${KELDORAIN_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/GameResource v1.2"
        DESTINATION ${KELDORAIN_INSTALL_DATADIR})
install(FILES ${PACKAGING_DIR}/${KELDORAIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PACKAGING_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PACKAGING_OUT}/${KELDORAIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PACKAGING_OUT}/keldorain.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PACKAGING_OUT}/copyright ${PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PACKAGING_DIR}/keldorain.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME keldorain)

# The Debian package. Depends comes from the shared libraries the program
# links (dpkg-shlibdeps), so it names exactly what the build used. The
# program's debugging symbols go to keldorain-dbgsym_<version>_amd64.ddeb
# beside it, as Debian's own builds do, and the program is stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keldorain)
set(CPACK_PACKAGE_VENDOR "The KELDORAIN developers")
set(CPACK_PACKAGE_CONTACT ${KELDORAIN_MAINTAINER})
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
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)

# `cmake --build <build> --target uninstall` (make uninstall) takes away
# what `cmake --install` placed from this build.
add_custom_target(uninstall
                  COMMAND ${CMAKE_COMMAND}
                          -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
                          -P ${PACKAGING_DIR}/uninstall.cmake)
