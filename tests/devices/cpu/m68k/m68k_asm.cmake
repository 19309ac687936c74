# Test programs of the 68000 core, assembled at build time.
foreach(prog asm_selftest engine harness_check flow timing view_select)
  m68k_add_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/${prog}.s
    LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/asm/m68k_test.ld
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asm/m68k_test.inc)
endforeach()
# The decode oracle runs the disassembler over every opcode at test time.
target_compile_definitions(${PL_TESTS} PRIVATE M68K_OBJDUMP="${M68K_OBJDUMP}")
