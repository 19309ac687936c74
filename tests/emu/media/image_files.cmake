# The image device tests open their files through the instrumented host file
# system, which counts reads and fails on request.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE testhost_vfs)
endif()
