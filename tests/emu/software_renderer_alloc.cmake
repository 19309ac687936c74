# The renderer's no-allocation check replaces the global operator new, so it
# runs in a program of its own.
if(PL_TESTS)
  add_executable(software_renderer_alloc_tests ${CMAKE_SOURCE_DIR}/tests/emu/software_renderer_alloc/alloc_test.cpp)
  target_link_libraries(software_renderer_alloc_tests PRIVATE ${PL_NAME} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(software_renderer_alloc_tests DISCOVERY_MODE PRE_TEST)
endif()
