# The start road looks systems up in the system table, which names the CD-i
# records too.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE frontend systems_drivers)
endif()
# The audit and identification tests build their CHD images in memory.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE chd_test_writer)
endif()
# The files of the user's lists fail host calls through the test host's
# instrumented file table.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE testhost_vfs)
endif()
