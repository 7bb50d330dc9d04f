# Fuzz targets of the loaders. With KELDORAIN_FUZZ (the fuzz preset, clang)
# they are libFuzzer programs for make fuzz; otherwise each is run once over
# its seeds and its kept regression inputs as part of make test.
option(KELDORAIN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set(FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(FUZZ_TARGETS map wav records ghost)
# The texture loader is the SDL backend's: only where SDL2_image is there.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  find_package(Threads REQUIRED)
  pkg_check_modules(KELDORAIN_FUZZ_SDL IMPORTED_TARGET sdl2 SDL2_image)
endif()
if(KELDORAIN_FUZZ_SDL_FOUND)
  list(APPEND FUZZ_TARGETS texture)
endif()
foreach(target ${FUZZ_TARGETS})
  if(KELDORAIN_FUZZ)
    set(program keldorain_fuzz_${target})
    add_executable(${program} ${FUZZ_DIR}/fuzz_${target}.cpp
                   ${FUZZ_DIR}/fuzz_support.cpp)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
  else()
    set(program keldorain_fuzz_${target}_inputs)
    add_executable(${program} ${FUZZ_DIR}/fuzz_${target}.cpp
                   ${FUZZ_DIR}/fuzz_support.cpp ${FUZZ_DIR}/run_inputs.cpp)
    add_test(NAME fuzz_inputs_${target}
             COMMAND ${program} ${FUZZ_DIR}/${target}/seeds
                     ${FUZZ_DIR}/${target}/regressions)
    set_tests_properties(fuzz_inputs_${target} PROPERTIES LABELS fuzz)
  endif()
  target_include_directories(${program} PRIVATE ${FUZZ_DIR})
  if(target STREQUAL texture)
    target_sources(${program} PRIVATE
                   ${CMAKE_SOURCE_DIR}/source/platform/sdl/sdl_texture.cpp
                   ${CMAKE_SOURCE_DIR}/source/platform/sdl/sdl_decode_ahead.cpp)
    target_include_directories(${program} PRIVATE
                               ${CMAKE_SOURCE_DIR}/source/platform/sdl)
    target_link_libraries(${program} PRIVATE keldorain_portable
                          PkgConfig::KELDORAIN_FUZZ_SDL Threads::Threads)
  else()
    target_link_libraries(${program} PRIVATE keldorain_fake keldorain_logic)
  endif()
endforeach()
