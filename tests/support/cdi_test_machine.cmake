# The SCC68070 test machine of the board chips' tests, compiled once.
#
# Include this file from a test folder's .cmake (it guards itself), then:
#   cdi_test_machine(<test program>)
#       links the machine; the emu tests' machine rig joins the program
#       unless it already holds it
#   cdi_test_program(<test program> <source.s>)
#       assembles a program for the machine: linked at 0x400000, with
#       tests/support/asm on the include path (cdi_test.inc); the image is
#       "m68kasm/<name>.h" as for the core's programs
#
# The file is first included from inside a function, so nothing below
# relies on variables of its own: the functions name their paths in full.
include_guard(GLOBAL)

add_library(cdi_test_machine STATIC ${CMAKE_SOURCE_DIR}/tests/support/cdi_test_machine.cpp)
target_include_directories(cdi_test_machine PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(cdi_test_machine PUBLIC devices_machine systems_drivers GTest::gtest)

function(cdi_test_machine target)
  emu_test_rig(${target})
  target_link_libraries(${target} PRIVATE cdi_test_machine)
endfunction()

function(cdi_test_program target source)
  set(asm ${CMAKE_SOURCE_DIR}/tests/support/asm)
  m68k_add_program(${target} ${source}
    LINKER_SCRIPT ${asm}/cdi_test.ld
    INCLUDE_DIRS ${asm}
    DEPENDS ${asm}/cdi_test.inc)
endfunction()
