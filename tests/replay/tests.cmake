# Key scripts played through the whole game, their update logs compared with
# the checked-in ones.
add_library(keldorain_scripted OBJECT ${CMAKE_CURRENT_LIST_DIR}/scripted_game.cpp)
target_include_directories(keldorain_scripted PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(keldorain_scripted PUBLIC keldorain_fake keldorain_logic)

add_executable(keldorain_replay ${CMAKE_CURRENT_LIST_DIR}/replay_test.cpp)
target_compile_definitions(keldorain_replay PRIVATE
                           KELDORAIN_REPLAY_DIR="${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(keldorain_replay PRIVATE keldorain_scripted keldorain_fake
                      keldorain_logic GTest::gtest GTest::gtest_main)
gtest_discover_tests(keldorain_replay
                     WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                     PROPERTIES LABELS replay)
