# The demo end to end under the test host, one process per run.
add_executable(cdi_demo_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/demo_e2e_test.cpp)
target_link_libraries(cdi_demo_e2e_tests PRIVATE demo_result GTest::gtest GTest::gtest_main)
target_compile_definitions(cdi_demo_e2e_tests PRIVATE
  KIRO_TESTHOST="$<TARGET_FILE:testhost>" KIRO_PLUGIN="$<TARGET_FILE:kiro_cdi_plugin>"
  KIRO_DEMO_CONTENT_DIR="${CMAKE_BINARY_DIR}/tools/demo/content" KIRO_MKDEMO="$<TARGET_FILE:mkdemo>"
  KIRO_DEMO_STREAM="${CMAKE_SOURCE_DIR}/tests/systems/machine/mpeg1/data/demo_av.mpg"
  KIRO_DEMO_GOLDEN="${CMAKE_CURRENT_LIST_DIR}/golden.txt")
target_include_directories(cdi_demo_e2e_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(cdi_demo_e2e_tests testhost kiro_cdi_plugin demo_files mkdemo)
gtest_discover_tests(cdi_demo_e2e_tests DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
