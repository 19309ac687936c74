# The system list's test systems, shared by the tests, the benchmark and the
# fuzz target; and the system list, audit and software search workers'
# thread tests as a program of their own, labelled "threads".
add_library(system_list_test_table STATIC ${CMAKE_SOURCE_DIR}/tests/frontend/ui/support/system_table.cpp
  ${CMAKE_SOURCE_DIR}/tests/frontend/ui/support/software_systems.cpp)
target_include_directories(system_list_test_table PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(system_list_test_table PUBLIC frontend systems_drivers)

if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE system_list_test_table frontend systems_drivers)
endif()

project_thread_tests(frontend_ui_threads_tests frontend/ui/threads system_list_test_table)
