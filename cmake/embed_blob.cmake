# Turns a binary file into a C++ source that defines a constexpr-sized byte array.
# Usage: cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P embed_blob.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Embedded from ${INPUT} at build time; do not edit.\n"
"#include <cstddef>\n#include <cstdint>\n"
"namespace glyphmend::detail {\n"
"extern const std::uint8_t ${SYMBOL}[${size}];\n"
"extern const std::size_t ${SYMBOL}_SIZE;\n"
"alignas(8) const std::uint8_t ${SYMBOL}[${size}] = {\n${bytes}\n};\n"
"const std::size_t ${SYMBOL}_SIZE = ${size};\n"
"}  // namespace glyphmend::detail\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
