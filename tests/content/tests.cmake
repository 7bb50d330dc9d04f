# The shipped content as made by the generator: every maze solvable, every
# cut-out visible, every sound readable.
if(SYSTEM_PYTHON)
  add_test(NAME content_check_assets
           COMMAND ${SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/check_assets.py)
  set_tests_properties(content_check_assets PROPERTIES LABELS content)
endif()

# The shipped content read through the SDL backend, off-screen.
if(TARGET keldorain_sdl)
  add_executable(keldorain_content_tests
                 ${CMAKE_CURRENT_LIST_DIR}/texture_content_test.cpp)
  target_link_libraries(keldorain_content_tests PRIVATE keldorain_sdl
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(keldorain_content_tests
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                       PROPERTIES LABELS unit
                       ENVIRONMENT SDL_AUDIODRIVER=dummy)
endif()
