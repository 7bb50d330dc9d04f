# The Debian package, from the builds that ship (hardened) only: a
# sanitizer build would pack a program no one is given, and lintian rightly
# faults its flags.
find_program(DPKG_DEB_PROGRAM dpkg-deb)
find_program(LINTIAN_PROGRAM lintian)
find_program(HARDENING_CHECK_PROGRAM hardening-check)
if(NOT TARGET keldorain OR NOT KELDORAIN_HARDEN OR NOT DPKG_DEB_PROGRAM
   OR NOT LINTIAN_PROGRAM OR NOT HARDENING_CHECK_PROGRAM)
  return()
endif()

# Its contents, packed from this build (no display needed).
add_test(NAME package_contents
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_contents.sh
                 ${CMAKE_BINARY_DIR} $<TARGET_FILE:keldorain>
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(package_contents PROPERTIES LABELS package TIMEOUT 120
                     RESOURCE_LOCK build_install_manifest)

# The package as make package builds it, checked by lintian and
# hardening-check, then installed on this system, played and purged: it
# holds the system's package database and an X display while it runs.
add_test(NAME package_install
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_install.sh
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(package_install PROPERTIES LABELS package TIMEOUT 600
                     SKIP_RETURN_CODE 77
                     RESOURCE_LOCK "x_display;system_packages")
