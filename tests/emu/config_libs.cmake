# The configuration manager looks systems up in the system table, which names
# the CD-i records too.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE systems_drivers)
endif()
