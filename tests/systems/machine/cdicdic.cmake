# The CDIC tests run a small disc-reading 68000 program, assembled at build
# time with the core tests' linker script, on the shared CDIC board, and make
# their XA sectors with our own encoder and their CHD discs with the CHD
# reader tests' writer.
if(PL_TESTS)
  m68k_add_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/cdicdic/asm/cdic_read.s
    LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/tests/devices/cpu/m68k/asm/m68k_test.ld)
  target_sources(${PL_TESTS} PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/support/xa_encoder.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/cdic_board.cpp
    ${CMAKE_SOURCE_DIR}/tests/util/chd_writer.cpp)
endif()
