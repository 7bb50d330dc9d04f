# The browser game, as `make web` wrote it, in the system's headless
# Chromium, driven with puppeteer-core as tests/web/package-lock.json pins it
# (`make test` installs it with npm ci first).
if(NOT KELDORAIN_WEB_TEST)
  return()
endif()

set(WEB_TEST ${CMAKE_CURRENT_LIST_DIR}/web_test.js)
foreach(scenario play full-screen wall-time webgl1 no-webgl gamepad)
  add_test(NAME web_${scenario}
           COMMAND node ${WEB_TEST} ${scenario} ${KELDORAIN_WEB_DIR}
                   "${CMAKE_SOURCE_DIR}/GameResource v1.2")
  set_tests_properties(web_${scenario} PROPERTIES LABELS web TIMEOUT 120)
endforeach()
