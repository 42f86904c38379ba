# Writes a C++ source that holds a file's bytes as an array.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT}.tmp
"// Generated from ${IN}; do not edit.\n#include <cstddef>\n\n"
"alignas(4) extern const unsigned char orvalis_program_resources[] = {\n${bytes}\n};\n"
"extern const std::size_t orvalis_program_resources_size = ${size};\n")
file(RENAME ${OUT}.tmp ${OUT})
