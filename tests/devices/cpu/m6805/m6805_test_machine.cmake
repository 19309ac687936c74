# The test machine, compiled once for the core's tests, its benchmark and
# the corpus run of its fuzz target; and the test programs, assembled at
# build time.
add_library(m6805_test_machine STATIC ${CMAKE_CURRENT_LIST_DIR}/support/m6805_test_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/m68hc05_machine.cpp)
target_include_directories(m6805_test_machine PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(m6805_test_machine PUBLIC devices_cpu_m6805)
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE m6805_test_machine)
  # the ROM loader's tests start whole machines with the emu tests' rig
  emu_test_rig(${PL_TESTS})
  set(m6805_asm_dir ${CMAKE_CURRENT_LIST_DIR}/asm)
  foreach(p opcodes checksum bubble nest)
    m6805_add_program(${PL_TESTS} ${m6805_asm_dir}/${p}.s
      DEPENDS ${m6805_asm_dir}/common.inc ${m6805_asm_dir}/vectors.inc)
  endforeach()
endif()
