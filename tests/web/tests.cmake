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
                 ghost compositing)
  add_test(NAME web_${scenario}
           COMMAND node ${WEB_TEST} ${scenario} ${KELDORAIN_WEB_DIR} ${CONTENT})
endforeach()
# The sound, the sprite batch and the records alone, on test pages of their
# own (sound_rules.cpp, pixel_probe.cpp, records_page.cpp).
foreach(scenario sound-rules pixels records-page)
  add_test(NAME web_${scenario}
           COMMAND node ${WEB_TEST} ${scenario} ${KELDORAIN_WEB_TEST_PAGES}
                   ${CONTENT})
endforeach()
set_tests_properties(web_play web_full-screen web_wall-time web_webgl1
                     web_no-webgl web_sound-rules web_pixels web_records-page
                     web_gamepad web_held-answer
                     web_context-loss web_touch web_loading web_hidden
                     web_offline web_update web_zip
                     web_layouts web_records web_ghost web_compositing
                     PROPERTIES
                     LABELS web TIMEOUT 120)
# Two walks through the tutorial in real time.
set_tests_properties(web_records web_ghost PROPERTIES TIMEOUT 360)
# How the files reach a player, from a server the test holds
# (delivery_test.js): a deploy caught half way, one slow link, a failed
# download, two copies in two folders of one origin.
foreach(scenario deploy slow-link failed-download scopes)
  add_test(NAME web_${scenario}
           COMMAND node ${CMAKE_CURRENT_LIST_DIR}/delivery_test.js ${scenario}
                   ${KELDORAIN_WEB_DIR})
  set_tests_properties(web_${scenario} PROPERTIES LABELS web TIMEOUT 180)
endforeach()
