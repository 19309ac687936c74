# The start scenarios run the built plug-in with the demo ROM set in the
# system folder.
if(PL_TESTS)
  target_compile_definitions(${PL_TESTS} PRIVATE
    KIRO_DEMO_CONTENT="${CMAKE_BINARY_DIR}/tools/demo/content")
  add_dependencies(${PL_TESTS} demo_files)
endif()
