# The records file on a real disk: the store under faults (a full disk, a
# read-only folder, a folder or a pipe in the file's place, two games saving
# at once), in hostile folders (things planted, a held lock, links), the
# order of its calls to the disk, and killed at random moments while it
# saves.
if(TARGET keldorain_sdl)
  add_executable(records_tool ${CMAKE_CURRENT_LIST_DIR}/records_tool.cpp
                 ${POSIX_RECORDS})
  target_link_libraries(records_tool PRIVATE keldorain_logic)
  add_test(NAME records_faults
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/records_faults.sh
                   $<TARGET_FILE:records_tool>)
  # Tells a save's calls to the disk in order, and fails the one asked for.
  add_library(records_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/records_shim.cpp)
  target_link_libraries(records_shim PRIVATE ${CMAKE_DL_LIBS})
  add_test(NAME records_hostile
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/records_hostile.sh
                   $<TARGET_FILE:records_tool> $<TARGET_FILE:records_shim>)
  add_test(NAME records_crash_safety
           COMMAND ${SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/crash_safety.py
                   $<TARGET_FILE:records_tool>)
  set_tests_properties(records_faults records_hostile records_crash_safety PROPERTIES
                       LABELS faults SKIP_RETURN_CODE 77)
endif()
