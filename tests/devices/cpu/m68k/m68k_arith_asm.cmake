# Self-checking programs of the core's integer arithmetic.
m68k_add_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/arith.s
  LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/asm/m68k_test.ld
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asm/m68k_test.inc)
