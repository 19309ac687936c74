# The CD-ROM round trips write their discs with the project's disc writers.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE disc_writer)
endif()
