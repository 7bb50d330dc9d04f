# The SDL sound device on SDL's "disk" driver, which writes the mixed output
# to a file the tests read back; needs no sound card.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(KELDORAIN_SDL2_AUDIO IMPORTED_TARGET sdl2)
endif()
if(KELDORAIN_SDL2_AUDIO_FOUND)
  add_executable(keldorain_sdl_audio_tests
                 ${CMAKE_CURRENT_LIST_DIR}/sdl_audio_test.cpp
                 ${CMAKE_SOURCE_DIR}/source/platform/sdl/sdl_audio.cpp)
  target_include_directories(keldorain_sdl_audio_tests PRIVATE
                             ${CMAKE_CURRENT_LIST_DIR}/..)
  # The mixer runs on SDL's audio thread, where an element read out of range
  # goes unnoticed; the library's checked containers turn it into an abort.
  target_compile_definitions(keldorain_sdl_audio_tests PRIVATE
                             _GLIBCXX_ASSERTIONS)
  target_link_libraries(keldorain_sdl_audio_tests PRIVATE keldorain_logic
                        keldorain_portable PkgConfig::KELDORAIN_SDL2_AUDIO
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(keldorain_sdl_audio_tests
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                       PROPERTIES LABELS audio)
endif()
