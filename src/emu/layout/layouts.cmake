# The render system's own built-in layouts, packed by laypack (made in
# systems/drivers/layouts.cmake) into sources of the render library.
set(_lay ${CMAKE_CURRENT_SOURCE_DIR}/emu/layout/noscreens.lay)
set(_gen ${CMAKE_CURRENT_BINARY_DIR}/generated/layout_noscreens.cpp)
add_custom_command(OUTPUT ${_gen}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND laypack ${_lay} ${_gen} layout_noscreens
  DEPENDS laypack ${_lay}
  COMMENT "Packing the no-screens layout")
target_sources(emu_render PRIVATE ${_gen})
