# Each built-in layout text is packed by laypack (a host tool) into a source
# of a library that defines its internal_layout record.
find_package(ZLIB REQUIRED)
add_executable(laypack ${CMAKE_SOURCE_DIR}/tools/laypack/laypack.cpp)
target_link_libraries(laypack PRIVATE ZLIB::ZLIB)

# pack_layout(<library> <layout file> <record name>)
function(pack_layout library lay record)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/generated/${record}.cpp)
  add_custom_command(OUTPUT ${gen}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND laypack ${lay} ${gen} ${record}
    DEPENDS laypack ${lay}
    COMMENT "Packing the layout ${record}")
  target_sources(${library} PRIVATE ${gen})
endfunction()

pack_layout(systems_drivers ${CMAKE_CURRENT_SOURCE_DIR}/systems/drivers/cdi.lay layout_cdi)
