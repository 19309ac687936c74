# The SCC68070 tests run a small interrupt-logging 68000 program, assembled
# at build time with the core tests' linker script, and programs of the
# SCC68070 test machine.
if(PL_TESTS)
  m68k_add_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/scc68070_irq.s
    LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/tests/devices/cpu/m68k/asm/m68k_test.ld)
  include(${CMAKE_SOURCE_DIR}/tests/support/cdi_test_machine.cmake)
  cdi_test_machine(${PL_TESTS})
  cdi_test_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/cdi_machine_selftest.s)
  cdi_test_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/scc68070_chip.s)
endif()
