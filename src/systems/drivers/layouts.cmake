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
  # An object library of its own, so that packing waits for laypack alone
  # and not for every library <library> links.
  add_library(${record}_packed OBJECT ${gen})
  target_link_libraries(${record}_packed PRIVATE project_options)
  target_sources(${library} PRIVATE $<TARGET_OBJECTS:${record}_packed>)
endfunction()

pack_layout(systems_drivers ${CMAKE_CURRENT_SOURCE_DIR}/systems/drivers/cdi.lay layout_cdi)
