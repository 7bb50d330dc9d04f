# The Windows game, cross-built into build/windows and played under Wine in
# a private X server. Only where Wine and the cross compiler are installed.
find_program(WINE_PROGRAM wine)
find_program(MINGW_CXX x86_64-w64-mingw32-g++)
find_program(XVFB_PROGRAM Xvfb)
find_program(XDOTOOL_PROGRAM xdotool)

if(KELDORAIN_WINE_TEST AND WINE_PROGRAM AND MINGW_CXX AND XVFB_PROGRAM AND XDOTOOL_PROGRAM AND
   SYSTEM_PYTHON)
  include(ExternalProject)
  set(WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
  set(MINGW_TOOLCHAIN ${CMAKE_SOURCE_DIR}/tools/mingw-toolchain.cmake)
  ExternalProject_Add(keldorain_windows
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${WINDOWS_BUILD_DIR}
    CMAKE_ARGS -DKELDORAIN_WINDOWS=ON
               -DCMAKE_TOOLCHAIN_FILE=${MINGW_TOOLCHAIN}
               -DCMAKE_BUILD_TYPE=Release
               -DKELDORAIN_WERROR=${KELDORAIN_WERROR}
               -DKELDORAIN_MAINTAINER=${KELDORAIN_MAINTAINER}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)

  # What the player is handed: imports, resources, the zip.
  add_test(NAME windows_build
           COMMAND ${SYSTEM_PYTHON}
                   ${CMAKE_CURRENT_LIST_DIR}/windows_build_check.py
                   ${WINDOWS_BUILD_DIR} ${PROJECT_VERSION}
                   ${KELDORAIN_MAINTAINER_NAME}
                   "Copyright ${KELDORAIN_COPYRIGHT} (${KELDORAIN_LICENSE})"
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(windows_build PROPERTIES LABELS wine TIMEOUT 60)

  # A script that plays the game on its own screens: the exe and the
  # folder of the shared Wine prefix.
  function(add_wine_play name script timeout)
    add_test(NAME ${name}
             COMMAND ${SYSTEM_PYTHON} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}
                     ${WINDOWS_BUILD_DIR}/keldorain.exe ${CMAKE_BINARY_DIR}/wine
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES LABELS wine TIMEOUT ${timeout}
                         RESOURCE_LOCK wine_prefix)
  endfunction()
  # Timing matters (held keys, 60 updates a second): give it room.
  add_wine_play(wine_end_to_end wine_e2e.py 300)
  set_tests_properties(wine_end_to_end PROPERTIES PROCESSORS 4)
  add_wine_play(wine_full_screen wine_fullscreen.py 120)
  add_wine_play(wine_desktop wine_desktop.py 180)
  add_wine_play(wine_window_shape wine_window_shape.py 240)
  add_wine_play(wine_held_answer wine_held_answer.py 180)

  # Test programs on the backend: the device's recovery, and the sound
  # programs, heard by a sound server that keeps what it hears.
  function(add_wine_program name script)
    add_test(NAME wine_${name}
             COMMAND ${SYSTEM_PYTHON} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}
                     ${WINDOWS_BUILD_DIR}/${name}_test.exe
                     ${CMAKE_BINARY_DIR}/wine
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(wine_${name} PROPERTIES LABELS wine TIMEOUT 60
                         RESOURCE_LOCK wine_prefix)
  endfunction()
  add_wine_program(device_reset wine_device_reset.py)
  add_wine_program(sound_3d wine_sound_program.py)
  add_wine_program(play_rules wine_sound_program.py)
  # Every frame of the play rules is heard through Wine's real-time mixer,
  # which a start of many other tests at once starves for seconds: they are
  # heard alone.
  set_tests_properties(wine_play_rules PROPERTIES RUN_SERIAL ON)

  add_test(NAME wine_gamepad
           COMMAND ${SYSTEM_PYTHON}
                   ${CMAKE_CURRENT_LIST_DIR}/wine_gamepad.py
                   ${WINDOWS_BUILD_DIR}/keldorain.exe
                   ${WINDOWS_BUILD_DIR}/gamepad_test.exe
                   ${WINDOWS_BUILD_DIR}/fake_xinput/xinput1_4.dll
                   ${CMAKE_BINARY_DIR}/wine
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # All share the one Wine prefix, made by whichever runs first.
  set_tests_properties(wine_gamepad PROPERTIES LABELS wine TIMEOUT 180
                       RESOURCE_LOCK wine_prefix)

  # The window's DPI changed, told by dpi_change_test.exe beside the game as
  # Windows would.
  add_wine_play(wine_dpi_change wine_dpi_change.py 400)

  # Three walks through the tutorial in real time.
  add_wine_play(wine_records wine_records.py 600)
  # The records folder made hostile, driven by the record store's tool.
  add_test(NAME wine_records_hostile
           COMMAND ${SYSTEM_PYTHON}
                   ${CMAKE_CURRENT_LIST_DIR}/wine_records_hostile.py
                   ${WINDOWS_BUILD_DIR}/records_tool.exe ${CMAKE_BINARY_DIR}/wine
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(wine_records_hostile PROPERTIES LABELS wine TIMEOUT 300
                       RESOURCE_LOCK wine_prefix)
  set_tests_properties(wine_records PROPERTIES PROCESSORS 4)
  # The tutorial cleared, then its ghost seen twice.
  add_wine_play(wine_ghost wine_ghost.py 400)
  set_tests_properties(wine_ghost PROPERTIES PROCESSORS 4)

  # The program as the zip holds it, unzipped.
  add_test(NAME wine_content_places
           COMMAND ${SYSTEM_PYTHON}
                   ${CMAKE_CURRENT_LIST_DIR}/wine_content_places.py
                   ${WINDOWS_BUILD_DIR}/KELDORAIN/keldorain.exe
                   ${WINDOWS_BUILD_DIR}/sound_files_test.exe
                   ${CMAKE_BINARY_DIR}/wine
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(wine_content_places PROPERTIES LABELS wine TIMEOUT 120
                       RESOURCE_LOCK wine_prefix)

  # The sound server ends and comes back, or comes only after the start.
  foreach(scenario lost late)
    add_test(NAME wine_sound_${scenario}
             COMMAND ${SYSTEM_PYTHON}
                     ${CMAKE_CURRENT_LIST_DIR}/wine_sound_device.py ${scenario}
                     ${WINDOWS_BUILD_DIR}/keldorain.exe ${CMAKE_BINARY_DIR}/wine
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(wine_sound_${scenario} PROPERTIES LABELS wine
                         TIMEOUT 180 RESOURCE_LOCK wine_prefix)
  endforeach()

  # The sprite batch's cheap ways against plain drawing, pixel for pixel.
  add_test(NAME wine_same_pixels
           COMMAND ${SYSTEM_PYTHON}
                   ${CMAKE_CURRENT_LIST_DIR}/wine_same_pixels.py
                   ${WINDOWS_BUILD_DIR}/keldorain_bench_windows_scene.exe
                   ${CMAKE_BINARY_DIR}/wine
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(wine_same_pixels PROPERTIES LABELS wine TIMEOUT 240
                       RESOURCE_LOCK wine_prefix)
endif()
