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

// Drops a translation whole when it breaks ascii_only / alphanumeric_only.
Translation ensure_stripped_if(Translation t, bool ascii_only, bool alphanumeric_only) noexcept;

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_TRANSLATION_CURE_CHAR_H_
