# The validity tests are a program of their own: a full run checks every
# device type registered in the program, so the other emu tests' device
# types must stay out of it (and these tests' types out of theirs).
if(PL_TESTS)
  file(GLOB validity_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/emu/validity/*.cpp)
  get_target_property(emu_test_sources ${PL_TESTS} SOURCES)
  list(REMOVE_ITEM emu_test_sources ${validity_test_sources})
  set_property(TARGET ${PL_TESTS} PROPERTY SOURCES ${emu_test_sources})

  add_executable(emu_validity_tests ${validity_test_sources})
  target_link_libraries(emu_validity_tests PRIVATE emu
    GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(emu_validity_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(emu_validity_tests DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "KIRO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KIRO_BINARY_DIR=${CMAKE_BINARY_DIR}")
endif()
