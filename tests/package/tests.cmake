# The Debian package's contents, packed from this build (no display needed).
find_program(DPKG_DEB_PROGRAM dpkg-deb)
if(TARGET keldorain AND DPKG_DEB_PROGRAM)
  add_test(NAME package_contents
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_contents.sh
                   ${CMAKE_BINARY_DIR} $<TARGET_FILE:keldorain>
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(package_contents PROPERTIES LABELS package TIMEOUT 120)
endif()
