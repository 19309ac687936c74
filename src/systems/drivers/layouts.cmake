# Each built-in layout text is packed by laypack (a host tool) into a source
# of the drivers' library that defines its internal_layout record.
find_package(ZLIB REQUIRED)
add_executable(laypack ${CMAKE_SOURCE_DIR}/tools/laypack/laypack.cpp)
target_link_libraries(laypack PRIVATE ZLIB::ZLIB)

set(_lay ${CMAKE_CURRENT_SOURCE_DIR}/systems/drivers/cdi.lay)
set(_gen ${CMAKE_CURRENT_BINARY_DIR}/generated/layout_cdi.cpp)
add_custom_command(OUTPUT ${_gen}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND laypack ${_lay} ${_gen} layout_cdi
  DEPENDS laypack ${_lay}
  COMMENT "Packing the CD-i layout")
target_sources(systems_drivers PRIVATE ${_gen})
