// The two tables embedded at build time from core/data/*.bin (see
// cmake/embed_blob.cmake). Their layouts are described beside their lookups:
// codepoint_table.cpp and bidi/class.cpp.
#ifndef GLYPHMEND_UTIL_EMBEDDED_H_
#define GLYPHMEND_UTIL_EMBEDDED_H_

#include <cstddef>
#include <cstdint>

namespace glyphmend::detail {

extern const std::uint8_t CODEPOINT_TABLE[];
extern const std::size_t CODEPOINT_TABLE_SIZE;
extern const std::uint8_t BIDI_TABLE[];
extern const std::size_t BIDI_TABLE_SIZE;

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_UTIL_EMBEDDED_H_
