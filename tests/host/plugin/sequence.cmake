# The seeded sequences of sessions in a shared folder run as a test of their
# own: they take about a third of the program's time under the sanitizers,
# and apart the two halves run side by side.
if(PL_TESTS)
  set_property(TEST ${PL_TESTS} APPEND PROPERTY ENVIRONMENT_MODIFICATION "GTEST_FILTER=set:-layouts/shared_folder_sequence.*")
  gtest_discover_tests(${PL_TESTS} TEST_SUFFIX _sequence DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    EXTRA_ARGS --gtest_filter=layouts/shared_folder_sequence.*
    PROPERTIES ENVIRONMENT "KIRO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KIRO_BINARY_DIR=${CMAKE_BINARY_DIR}")
endif()
