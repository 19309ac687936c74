# The system list's test systems, shared by the tests, the benchmark and the
# fuzz target; and the builder's thread tests as a program of their own,
# labelled "threads", which the tsan preset builds and runs alone (target
# threads_tests).
add_library(system_list_test_table STATIC ${CMAKE_SOURCE_DIR}/tests/frontend/ui/support/system_table.cpp
  ${CMAKE_SOURCE_DIR}/tests/frontend/ui/support/software_systems.cpp)
target_include_directories(system_list_test_table PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(system_list_test_table PUBLIC frontend systems_drivers)

if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE system_list_test_table frontend systems_drivers)
endif()

file(GLOB thread_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/frontend/ui/threads/*.cpp)
add_executable(frontend_ui_threads_tests ${thread_srcs})
target_link_libraries(frontend_ui_threads_tests PRIVATE system_list_test_table GTest::gtest GTest::gtest_main)
target_include_directories(frontend_ui_threads_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
gtest_discover_tests(frontend_ui_threads_tests
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  PROPERTIES LABELS "gtest;threads")
if(NOT TARGET threads_tests)
  add_custom_target(threads_tests)
endif()
add_dependencies(threads_tests frontend_ui_threads_tests)
