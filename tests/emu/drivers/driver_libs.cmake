# The system table names the CD-i records too.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE emu systems_drivers emu_drivers emu)
endif()
