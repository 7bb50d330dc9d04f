# The SDL backend's decoding ahead: pictures decoded on worker threads while
# the game's thread takes them. Built from its own source so that the
# thread-sanitizer build (build-tsan/) needs no more of the game.
if(TARGET keldorain_sdl)
  add_executable(keldorain_decode_ahead_tests
                 ${CMAKE_CURRENT_LIST_DIR}/decode_ahead_test.cpp
                 ${CMAKE_SOURCE_DIR}/source/platform/sdl/sdl_decode_ahead.cpp)
  target_include_directories(keldorain_decode_ahead_tests PRIVATE
                             ${CMAKE_SOURCE_DIR}/source
                             ${CMAKE_SOURCE_DIR}/source/platform/sdl)
  target_link_libraries(keldorain_decode_ahead_tests PRIVATE PkgConfig::SDL2
                        Threads::Threads GTest::gtest GTest::gtest_main)
  gtest_discover_tests(keldorain_decode_ahead_tests
                       PROPERTIES LABELS threads)
endif()
