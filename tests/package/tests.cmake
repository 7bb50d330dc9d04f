# The Debian package's contents, packed from this build (no display needed).
find_program(DPKG_DEB_PROGRAM dpkg-deb)
if(TARGET keldorain AND DPKG_DEB_PROGRAM)
  add_test(NAME package_contents
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_contents.sh
                   ${CMAKE_BINARY_DIR} $<TARGET_FILE:keldorain>
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(package_contents PROPERTIES LABELS package TIMEOUT 120)
endif()

# The package as make package builds it, checked by lintian and
# hardening-check, then installed on this system, played and purged: it
# holds the system's package database and an X display while it runs.
find_program(LINTIAN_PROGRAM lintian)
find_program(HARDENING_CHECK_PROGRAM hardening-check)
if(TARGET keldorain AND LINTIAN_PROGRAM AND HARDENING_CHECK_PROGRAM)
  add_test(NAME package_install
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_install.sh
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(package_install PROPERTIES LABELS package TIMEOUT 600
                       SKIP_RETURN_CODE 77
                       RESOURCE_LOCK "x_display;system_packages")
endif()
