# The render system's own built-in layouts (pack_layout comes with laypack
# in systems/drivers/layouts.cmake).
pack_layout(emu ${CMAKE_CURRENT_SOURCE_DIR}/emu/layout/noscreens.lay layout_noscreens)
