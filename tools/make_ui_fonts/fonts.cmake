# The built-in UI font and command glyphs: make_ui_fonts (a host tool) turns
# our glyph tables into cache images inside a source of the core library.
add_executable(make_ui_fonts ${CMAKE_SOURCE_DIR}/tools/make_ui_fonts/make_ui_fonts.cpp)
target_compile_features(make_ui_fonts PRIVATE cxx_std_20)

set(_ufdir ${CMAKE_SOURCE_DIR}/tools/make_ui_fonts)
set(_ufgen ${CMAKE_BINARY_DIR}/src/generated/ui_fonts.cpp)
add_custom_command(OUTPUT ${_ufgen}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/src/generated
  COMMAND make_ui_fonts ${_ufdir}/uifont.txt ${_ufdir}/cmdglyphs.txt ${_ufgen}
  DEPENDS make_ui_fonts ${_ufdir}/uifont.txt ${_ufdir}/cmdglyphs.txt
  COMMENT "Making the built-in UI fonts")
# An object library of its own, so that the fonts wait for make_ui_fonts
# alone and not for every library the core links.
add_library(ui_fonts_made OBJECT ${_ufgen})
target_link_libraries(ui_fonts_made PRIVATE project_options)
target_sources(emu PRIVATE $<TARGET_OBJECTS:ui_fonts_made>)
