// The cure of one code point (internal entry points).
//
// Tested by cure_char_test.cpp.
#ifndef GLYPHMEND_TRANSLATION_CURE_CHAR_H_
#define GLYPHMEND_TRANSLATION_CURE_CHAR_H_

#include <cstdint>

#include "glyphmend/options.h"
#include "glyphmend/translation.h"

namespace glyphmend::detail {

// `code` must be a Unicode scalar value; anything else aborts (callers decode
// UTF-8 and cannot pass one). Never fails for a valid code point.
Translation cure_char_inner(std::uint32_t code, Options options) noexcept;

// What alphanumeric_only lets through: ASCII letters, digits and the space.
constexpr bool is_ascii_alphanumeric_or_space(std::uint32_t c) noexcept {
  return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The character cure of an ASCII code point without building a Translation:
// its lowercase form (the code point itself under retain_capitalization),
// or -1 for Removed when alphanumeric_only is set and the result is not a
// letter, a digit or the space. cure_char_inner() takes its ASCII path from
// here, and the cure's per-call ASCII tables are built from it.
constexpr int cure_ascii(unsigned char c, Options options) noexcept {
  int kept = c;
  if (c >= 'A' && c <= 'Z' && !options.has(option::retain_capitalization)) kept = c + 32;
  if (options.has(option::alphanumeric_only) && !is_ascii_alphanumeric_or_space(static_cast<std::uint32_t>(kept))) {
    return -1;
  }
  return kept;
}

// Drops a translation whole when it breaks ascii_only / alphanumeric_only.
Translation ensure_stripped_if(Translation t, bool ascii_only, bool alphanumeric_only) noexcept;

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_TRANSLATION_CURE_CHAR_H_
