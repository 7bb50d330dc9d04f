# The SDL backend's pads, on SDL's virtual controllers: no device, no
# display needed.
if(TARGET keldorain_sdl)
  add_executable(keldorain_sdl_gamepad_tests
                 ${CMAKE_CURRENT_LIST_DIR}/sdl_gamepad_test.cpp)
  target_include_directories(keldorain_sdl_gamepad_tests PRIVATE
                             ${CMAKE_CURRENT_LIST_DIR}/..
                             ${CMAKE_SOURCE_DIR}/source/platform/sdl)
  target_link_libraries(keldorain_sdl_gamepad_tests PRIVATE keldorain_sdl
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(keldorain_sdl_gamepad_tests
                       PROPERTIES LABELS unit)
endif()
