# The test host's own tests, against a stand-in plug-in built only for them.
add_library(standin_plugin SHARED ${CMAKE_CURRENT_LIST_DIR}/standin_plugin.cpp)
target_link_libraries(standin_plugin PRIVATE project_options)
target_include_directories(standin_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_executable(testhost_tests ${CMAKE_CURRENT_LIST_DIR}/testhost_test.cpp)
target_include_directories(testhost_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(testhost_tests PRIVATE testhost_vfs ZLIB::ZLIB GTest::gtest GTest::gtest_main)
target_compile_definitions(testhost_tests PRIVATE
  KIRO_TESTHOST="$<TARGET_FILE:testhost>" KIRO_STANDIN="$<TARGET_FILE:standin_plugin>")
add_dependencies(testhost_tests testhost standin_plugin)
gtest_discover_tests(testhost_tests DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
