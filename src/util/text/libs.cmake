# System libraries the text utilities call: utf8proc for Unicode
# normalisation and case mapping.
find_library(UTF8PROC_LIBRARY NAMES utf8proc REQUIRED)
find_path(UTF8PROC_INCLUDE_DIR utf8proc.h REQUIRED)
target_link_libraries(util_text PUBLIC ${UTF8PROC_LIBRARY})
target_include_directories(util_text SYSTEM PUBLIC ${UTF8PROC_INCLUDE_DIR})
