# The package install helper and the main job's package list.
add_executable(tools_packages_tests ${CMAKE_CURRENT_LIST_DIR}/packages_test.cpp)
target_link_libraries(tools_packages_tests PRIVATE project_options GTest::gtest GTest::gtest_main)
target_compile_definitions(tools_packages_tests PRIVATE KIRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(tools_packages_tests DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
