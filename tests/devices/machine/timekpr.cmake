# The timekeeper tests start whole machines with the emu tests' rig (its
# devices, recording front end and scratch folders), some of them the
# SCC68070 test machine.
if(PL_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/support/cdi_test_machine.cmake)
  cdi_test_machine(${PL_TESTS})
  cdi_test_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/timekpr_program.s)
endif()
