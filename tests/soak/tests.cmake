# Long play on the fake: counters stay in range, updates allocate nothing.
# make test runs a short soak (shorter still under the sanitizers); make soak
# runs ten million updates.
set(KELDORAIN_SOAK_UPDATES 120000 CACHE STRING "Updates of the soak in make test")
add_executable(keldorain_soak ${CMAKE_CURRENT_LIST_DIR}/soak.cpp)
target_link_libraries(keldorain_soak PRIVATE keldorain_scripted keldorain_fake
                      keldorain_logic)
add_test(NAME soak_short COMMAND keldorain_soak ${KELDORAIN_SOAK_UPDATES}
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(soak_short PROPERTIES LABELS soak)
