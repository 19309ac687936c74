# The whole-stream tests read zlib-compressed references; a program run by
# hand finds its fixtures in the tree it was built from.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE z)
  target_compile_definitions(${PL_TESTS} PRIVATE KIRO_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
