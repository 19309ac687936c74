# The SLAVE tests start whole machines with the emu tests' rig, with a
# test drive that only knows whether a disc is in beside the SLAVE, and run
# a program on the SCC68070 test machine.
if(PL_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/support/cdi_test_machine.cmake)
  cdi_test_machine(${PL_TESTS})
  cdi_test_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/cdislave_replies.s)
endif()
