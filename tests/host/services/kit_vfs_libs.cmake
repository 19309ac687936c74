# The host-file tests run one table of cases through the test host's
# instrumented file system and through the kit's own fallback.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE testhost_vfs)
endif()
