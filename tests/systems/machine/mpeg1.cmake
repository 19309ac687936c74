# The whole-stream tests read zlib-compressed references.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE z)
endif()
