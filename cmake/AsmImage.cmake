# What the build-time assemblers (M68kAsm.cmake, M6805Asm.cmake) share: the
# flat image of a program as a C++ byte array, and the object library that
# carries it into a target.
#
# asm_write_image(<ns> <name> <bin> <decls> <out_h> <out_cpp>), in a
# generation step: <ns>/<name>.h declares namespace <ns>::<name> with
# `image`, `image_size` and the declarations <decls>; <ns>/<name>.cpp holds
# the bytes. Files that did not change keep their time stamps.
function(asm_write_image ns name bin decls out_h out_cpp)
  file(READ ${bin} hex HEX)
  string(LENGTH "${hex}" hexlen)
  if(hexlen EQUAL 0)
    message(FATAL_ERROR "${ns}: ${bin} is empty")
  endif()
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "(................................)" "\\1\n\t" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

  file(WRITE ${out_h}.tmp
    "// Generated from ${name}.s; do not edit.\n"
    "#pragma once\n#include <cstddef>\n#include <cstdint>\n\n"
    "namespace ${ns}::${name} {\n"
    "extern const std::uint8_t image[${size}];\n"
    "inline constexpr std::size_t image_size = ${size};\n"
    "${decls}"
    "}\n")
  file(WRITE ${out_cpp}.tmp
    "// Generated from ${name}.s; do not edit.\n"
    "#include \"${ns}/${name}.h\"\n\n"
    "const std::uint8_t ${ns}::${name}::image[${size}] = {\n\t${bytes}\n};\n")
  file(COPY_FILE ${out_h}.tmp ${out_h} ONLY_IF_DIFFERENT)
  file(COPY_FILE ${out_cpp}.tmp ${out_cpp} ONLY_IF_DIFFERENT)
  file(REMOVE ${out_h}.tmp ${out_cpp}.tmp)
endfunction()

# asm_add_image_object(<target> <obj> <gen> <h> <cpp>), at configuration:
# the generated image in an object library of its own (a custom command
# inside <target> would wait for everything <target> links before it could
# run), its header reachable from <target> under <gen>.
function(asm_add_image_object target obj gen h cpp)
  add_library(${obj} OBJECT ${cpp} ${h})
  target_include_directories(${obj} PUBLIC ${gen})
  target_link_libraries(${target} PRIVATE ${obj})
endfunction()
