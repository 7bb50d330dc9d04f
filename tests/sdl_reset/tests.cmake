# The SDL backend when its renderer loses every texture.
if(TARGET keldorain_sdl)
  add_executable(keldorain_sdl_reset_tests
                 ${CMAKE_CURRENT_LIST_DIR}/device_reset_test.cpp)
  target_include_directories(keldorain_sdl_reset_tests PRIVATE
                             ${CMAKE_SOURCE_DIR}/source/platform/sdl)
  target_link_libraries(keldorain_sdl_reset_tests PRIVATE keldorain_sdl
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(keldorain_sdl_reset_tests
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                       PROPERTIES LABELS unit)
endif()
