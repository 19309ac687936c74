# The UI tests run on the emu tests' started test machine, with their sound
# sources where a test needs a mix.
if(PL_TESTS)
  target_sources(${PL_TESTS} PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/emu/machine/device_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/machine/machine_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/sound/sound_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/state/save_machine_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/alloc_counter.cpp)
  target_link_libraries(${PL_TESTS} PRIVATE frontend systems_drivers)
endif()
