# The browser game, as `make web` wrote it, in the system's headless
# Chromium, driven with puppeteer-core as tests/web/package-lock.json pins it
# (`make test` installs it with npm ci first).
if(NOT KELDORAIN_WEB_TEST)
  return()
endif()

set(WEB_TEST ${CMAKE_CURRENT_LIST_DIR}/web_test.js)
set(CONTENT "${CMAKE_SOURCE_DIR}/GameResource v1.2")
foreach(scenario play full-screen wall-time webgl1 no-webgl gamepad held-answer context-loss
                 touch loading hidden offline update zip layouts records
                 compositing)
  add_test(NAME web_${scenario}
           COMMAND node ${WEB_TEST} ${scenario} ${KELDORAIN_WEB_DIR} ${CONTENT})
endforeach()
# The sound and the sprite batch alone, on test pages of their own
# (sound_rules.cpp, pixel_probe.cpp).
foreach(scenario sound-rules pixels)
  add_test(NAME web_${scenario}
           COMMAND node ${WEB_TEST} ${scenario} ${KELDORAIN_WEB_TEST_PAGES}
                   ${CONTENT})
endforeach()
set_tests_properties(web_play web_full-screen web_wall-time web_webgl1
                     web_no-webgl web_sound-rules web_pixels web_gamepad
                     web_held-answer
                     web_context-loss web_touch web_loading web_hidden
                     web_offline web_update web_zip
                     web_layouts web_records web_compositing
                     PROPERTIES
                     LABELS web TIMEOUT 120)
# Two walks through the tutorial in real time.
set_tests_properties(web_records PROPERTIES TIMEOUT 360)
