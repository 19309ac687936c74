# Self-checking programs of the logic, bit, shift, multiply/divide and
# decimal instructions.
foreach(prog logic_crc32 muldiv_multiply muldiv_divide muldiv_bcd)
  m68k_add_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/${prog}.s
    LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/asm/m68k_test.ld
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asm/m68k_test.inc ${CMAKE_CURRENT_LIST_DIR}/asm/alu_check.inc)
endforeach()
