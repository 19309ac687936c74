# The CDIC tests run on the SCC68070 test machine, with a small disc-reading
# program assembled at build time; they make their XA sectors with our own
# encoder and their CHD discs with the CHD reader tests' writer.
if(PL_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/support/cdi_test_machine.cmake)
  cdi_test_machine(${PL_TESTS})
  cdi_test_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/cdicdic/asm/cdic_read.s)
  target_sources(${PL_TESTS} PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/support/xa_encoder.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/cdic_board.cpp)
  target_link_libraries(${PL_TESTS} PRIVATE chd_test_writer)
endif()
