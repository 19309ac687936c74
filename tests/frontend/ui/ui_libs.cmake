# The UI tests run on the emu tests' started test machine, with their sound
# sources where a test needs a mix.
if(PL_TESTS)
  emu_test_rig(${PL_TESTS} SOUND)
  target_sources(${PL_TESTS} PRIVATE ${CMAKE_SOURCE_DIR}/tests/emu/alloc_counter.cpp)
  target_link_libraries(${PL_TESTS} PRIVATE frontend systems_drivers)
endif()

# The menu tests' machine (its devices, ports and sounding chips), compiled
# once for the tests and the UI benchmarks; an object library, so that every
# program holds its device types as when it compiled the source itself.
set(menu_rig_source ${CMAKE_SOURCE_DIR}/tests/frontend/ui/menu_fixture.cpp)
add_library(frontend_test_menu_rig OBJECT ${menu_rig_source})
target_include_directories(frontend_test_menu_rig PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(frontend_test_menu_rig PUBLIC frontend systems_drivers)
if(PL_TESTS)
  get_target_property(ui_test_sources ${PL_TESTS} SOURCES)
  list(REMOVE_ITEM ui_test_sources ${menu_rig_source})
  set_property(TARGET ${PL_TESTS} PROPERTY SOURCES ${ui_test_sources})
  target_link_libraries(${PL_TESTS} PRIVATE frontend_test_menu_rig)
endif()
