# The UI tests run on the emu tests' started test machine, with their sound
# sources where a test needs a mix.
if(PL_TESTS)
  emu_test_rig(${PL_TESTS} SOUND)
  target_sources(${PL_TESTS} PRIVATE ${CMAKE_SOURCE_DIR}/tests/emu/alloc_counter.cpp)
  target_link_libraries(${PL_TESTS} PRIVATE frontend systems_drivers)
endif()
