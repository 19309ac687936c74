# Driver of tools/m68k-callgrind: the benchmark's workloads in its three
# environments (flat bus, real spaces, wait-state ROM), one environment per
# call, for callgrind's instruction counts.
add_executable(m68k_callgrind_run ${CMAKE_SOURCE_DIR}/tools/m68k-callgrind-run.cpp)
target_link_libraries(m68k_callgrind_run PRIVATE m68k_test_machine)
foreach(w alu memory calls mixed muldiv addressing)
  m68k_add_program(m68k_callgrind_run ${CMAKE_SOURCE_DIR}/bench/m68k_core_asm/bench_${w}.s
    LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/tests/devices/cpu/m68k/asm/m68k_test.ld
    DEPENDS ${CMAKE_SOURCE_DIR}/bench/m68k_core_asm/bench_common.inc
      ${CMAKE_SOURCE_DIR}/tests/devices/cpu/m68k/asm/m68k_test.inc)
endforeach()
