# The flat test machine, compiled once for the core's tests, its benchmark
# and the corpus run of its fuzz target.
add_library(m68k_test_machine STATIC ${CMAKE_CURRENT_LIST_DIR}/support/m68k_test_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/m68k_realspace.cpp)
target_include_directories(m68k_test_machine PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(m68k_test_machine PUBLIC devices_cpu_m68k GTest::gtest)
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE m68k_test_machine)
endif()
