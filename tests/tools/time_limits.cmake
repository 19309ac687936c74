# Every test has a time limit, and every GoogleTest program is ended with the
# name of its running case before CTest would end it unnamed.
add_test(NAME time_limits
  COMMAND ${CMAKE_COMMAND} -DCTEST=${CMAKE_CTEST_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
    -P ${CMAKE_SOURCE_DIR}/cmake/check_time_limits.cmake)
project_test_time_limit(time_limits)
