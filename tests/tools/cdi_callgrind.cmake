# tools/cdi-callgrind over a stand-in driver, where valgrind's header is
# installed; valgrind cannot run programs built with the sanitizers.
find_path(KIRO_CALLGRIND_INCLUDE valgrind/callgrind.h)
if(KIRO_CALLGRIND_INCLUDE AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_executable(cdi_callgrind_driver ${CMAKE_CURRENT_LIST_DIR}/callgrind_driver.cpp)
  target_include_directories(cdi_callgrind_driver PRIVATE ${KIRO_CALLGRIND_INCLUDE})
  target_link_libraries(cdi_callgrind_driver PRIVATE project_options)
  add_test(NAME cdi_callgrind_top
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cdi_callgrind_test.sh ${CMAKE_SOURCE_DIR}/tools/cdi-callgrind $<TARGET_FILE:cdi_callgrind_driver>)
  set_tests_properties(cdi_callgrind_top PROPERTIES SKIP_RETURN_CODE 77)
  project_test_time_limit(cdi_callgrind_top)
endif()
