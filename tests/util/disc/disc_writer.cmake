# The CD-ROM round trips write their discs with the project's disc writers.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE disc_writer)
endif()
# A disc's identity read through the test host's file table, whose reads
# can be made to fail.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE testhost_vfs)
endif()
