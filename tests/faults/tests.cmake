# The game on a faulty machine: broken content, no sound device.
add_executable(keldorain_faults ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp)
target_link_libraries(keldorain_faults PRIVATE keldorain_scripted keldorain_fake
                      keldorain_logic GTest::gtest GTest::gtest_main)
gtest_discover_tests(keldorain_faults
                     WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                     PROPERTIES LABELS faults)
