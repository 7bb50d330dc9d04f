# End-to-end tests: the real game and the SDL backend, each in an X server of
# its own (Xvfb), driven with xdotool and checked on screenshots.
if(TARGET keldorain)
  add_executable(keldorain_pixel_probe ${CMAKE_CURRENT_LIST_DIR}/pixel_probe.cpp)
  target_link_libraries(keldorain_pixel_probe PRIVATE keldorain_sdl)

  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_executable(keldorain_close_window
                 ${CMAKE_CURRENT_LIST_DIR}/close_window.cpp)
  target_link_libraries(keldorain_close_window PRIVATE PkgConfig::X11)

  set(E2E ${CMAKE_CURRENT_LIST_DIR})
  add_test(NAME e2e_game_flow
           COMMAND bash ${E2E}/game_flow.sh $<TARGET_FILE:keldorain>
                   ${CMAKE_SOURCE_DIR})
  add_test(NAME e2e_game_flow_software_renderer
           COMMAND bash ${E2E}/game_flow.sh $<TARGET_FILE:keldorain>
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(e2e_game_flow_software_renderer PROPERTIES
                       ENVIRONMENT SDL_RENDER_DRIVER=software)
  add_test(NAME e2e_window_close
           COMMAND bash ${E2E}/window_close.sh $<TARGET_FILE:keldorain>
                   ${CMAKE_SOURCE_DIR} $<TARGET_FILE:keldorain_close_window>)
  add_test(NAME e2e_pixel_exact
           COMMAND bash ${E2E}/pixel_exact.sh
                   $<TARGET_FILE:keldorain_pixel_probe> exact)
  add_test(NAME e2e_pixel_close_software_renderer
           COMMAND bash ${E2E}/pixel_exact.sh
                   $<TARGET_FILE:keldorain_pixel_probe> close)
  set_tests_properties(e2e_pixel_close_software_renderer PROPERTIES
                       ENVIRONMENT SDL_RENDER_DRIVER=software)
  # The frame benchmark's harness (bench/) writes the game's fixed states
  # as pictures.
  add_test(NAME e2e_same_pixels
           COMMAND bash ${E2E}/same_pixels.sh
                   $<TARGET_FILE:keldorain_bench_frame> ${CMAKE_SOURCE_DIR})

  add_test(NAME e2e_content_places
           COMMAND bash ${E2E}/content_places.sh $<TARGET_FILE:keldorain>
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                   ${KELDORAIN_DATA_DIR})
  set_tests_properties(e2e_content_places PROPERTIES SKIP_RETURN_CODE 77)
  # Scripts that take the game and the folder holding its content; those
  # that set a test's switches take the test game instead.
  foreach(script audio_lost audio_late no_display unseen_window
                 standard_streams small_screen fifo_map key_taps
                 startup_question wayland records ghost held_answer command_line)
    add_test(NAME e2e_${script}
             COMMAND bash ${E2E}/${script}.sh $<TARGET_FILE:keldorain>
                     ${CMAKE_SOURCE_DIR})
  endforeach()
  foreach(script fullscreen kept_picture)
    add_test(NAME e2e_${script}
             COMMAND bash ${E2E}/${script}.sh
                     $<TARGET_FILE:keldorain_test_game> ${CMAKE_SOURCE_DIR})
  endforeach()
  # The game players run reads none of those switches; the test game does.
  add_test(NAME e2e_test_switches
           COMMAND bash ${E2E}/test_switches.sh $<TARGET_FILE:keldorain>
                   $<TARGET_FILE:keldorain_test_game> ${CMAKE_SOURCE_DIR})

  # SDL's own pick of driver, as a player's game makes it: no server at
  # start leaves it on another driver (ALSA), and a try must look again.
  # Not under AddressSanitizer: when the server comes up, SDL 2.26's ALSA
  # device watch may add two devices after SDL's audio freed its lists on
  # the way to a new start, and leaks them (a few hundred bytes, once, from
  # a thread of SDL's, with no frame of ours); lsan.supp could name that
  # only as all of SDL, which would hide leaks of ours made through SDL.
  add_test(NAME e2e_audio_late_any_driver
           COMMAND bash ${E2E}/audio_late.sh $<TARGET_FILE:keldorain>
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(e2e_audio_late_any_driver PROPERTIES
                       ENVIRONMENT E2E_AUDIO_DRIVER=any)
  if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_tests_properties(e2e_audio_late_any_driver PROPERTIES DISABLED TRUE)
  endif()

  # Timing-sensitive: one X server and one game at a time.
  set_tests_properties(e2e_game_flow e2e_game_flow_software_renderer
                       e2e_window_close e2e_fullscreen e2e_kept_picture
                       e2e_pixel_exact
                       e2e_same_pixels
                       e2e_pixel_close_software_renderer e2e_no_display
                       e2e_audio_lost e2e_audio_late
                       e2e_audio_late_any_driver e2e_unseen_window e2e_content_places
                       e2e_standard_streams e2e_small_screen e2e_fifo_map
                       e2e_key_taps e2e_startup_question e2e_wayland
                       e2e_records e2e_test_switches e2e_held_answer e2e_command_line
                       PROPERTIES LABELS e2e RESOURCE_LOCK x_display
                       TIMEOUT 120)

  # Fourteen desktops, one after another.
  set_tests_properties(e2e_small_screen PROPERTIES TIMEOUT 300)
  # Three walks through the tutorial in real time.
  set_tests_properties(e2e_records PROPERTIES TIMEOUT 480)

  # Many starts, several at once, each with all its sound; the games load the
  # machine, so nothing timing-sensitive runs beside them.
  # A fault of one start in 25 cannot pass 200.
  set(KELDORAIN_SOUND_STARTS 200 CACHE STRING
      "How many times the sound test starts the game")
  add_test(NAME e2e_sound_every_start
           COMMAND bash ${E2E}/sound_every_start.sh
                   $<TARGET_FILE:keldorain_test_game>
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(e2e_sound_every_start PROPERTIES LABELS "e2e;stress"
                       RESOURCE_LOCK x_display TIMEOUT 600
                       ENVIRONMENT SOUND_STARTS=${KELDORAIN_SOUND_STARTS})
  # It installs from this build, and the package test packs from it: one at
  # a time rewrites and restores the build's install manifest.
  set_tests_properties(e2e_content_places PROPERTIES
                       RESOURCE_LOCK "x_display;build_install_manifest")
endif()
