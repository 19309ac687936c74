# Two tiny shared libraries for the shared-module lookup tests; the test
# program gets their paths as definitions.
add_library(osdlib_test_first SHARED ${CMAKE_SOURCE_DIR}/tests/host/services/osdlib_libs/first.c)
add_library(osdlib_test_second SHARED ${CMAKE_SOURCE_DIR}/tests/host/services/osdlib_libs/second.c)
# The project hides symbols by default; these two exist to export theirs.
set_target_properties(osdlib_test_first osdlib_test_second PROPERTIES C_VISIBILITY_PRESET default)
if(PL_TESTS)
  add_dependencies(${PL_TESTS} osdlib_test_first osdlib_test_second)
  target_compile_definitions(${PL_TESTS} PRIVATE
    OSDLIB_TEST_FIRST="$<TARGET_FILE:osdlib_test_first>"
    OSDLIB_TEST_SECOND="$<TARGET_FILE:osdlib_test_second>")
endif()
