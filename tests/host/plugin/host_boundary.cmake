# The host boundary's scenario tests run the test host on the plug-in, one
# process per script; the in-process tests link the test host's VFS table.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE testhost_vfs)
  target_compile_definitions(${PL_TESTS} PRIVATE
    KIRO_TESTHOST="$<TARGET_FILE:testhost>" KIRO_PLUGIN="$<TARGET_FILE:kiro_cdi_plugin>")
  add_dependencies(${PL_TESTS} testhost kiro_cdi_plugin)
endif()
