# The listener that names a case running past its limit, on a program whose
# cases hang on request.
add_executable(case_time_limit_probe ${CMAKE_CURRENT_LIST_DIR}/case_time_limit_probe.cpp)
target_link_libraries(case_time_limit_probe PRIVATE case_time_limit GTest::gtest GTest::gtest_main)
add_executable(case_time_limit_tests ${CMAKE_CURRENT_LIST_DIR}/case_time_limit_test.cpp)
target_link_libraries(case_time_limit_tests PRIVATE project_options GTest::gtest GTest::gtest_main)
target_compile_definitions(case_time_limit_tests PRIVATE KIRO_CASE_TIME_LIMIT_PROBE="$<TARGET_FILE:case_time_limit_probe>")
add_dependencies(case_time_limit_tests case_time_limit_probe)
gtest_discover_tests(case_time_limit_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
