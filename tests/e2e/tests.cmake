# End-to-end tests: the real game and the SDL backend in their own X server.
if(TARGET keldorain)
  add_executable(keldorain_pixel_probe ${CMAKE_CURRENT_LIST_DIR}/pixel_probe.cpp)
  target_link_libraries(keldorain_pixel_probe PRIVATE keldorain_sdl)
endif()
