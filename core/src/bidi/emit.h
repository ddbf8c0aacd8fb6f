// Emission of a resolved paragraph through the character cure, in visual
// order (L1, L2, then one cure_char_inner call per code point).
//
// Tested by cure_test.cpp.
#ifndef GLYPHMEND_BIDI_EMIT_H_
#define GLYPHMEND_BIDI_EMIT_H_

#include <optional>
#include <string>
#include <vector>

#include "bidi/paragraph.h"
#include "glyphmend/error.h"
#include "glyphmend/options.h"

namespace glyphmend::bidi {

// The character cure of an ASCII code point, without building a
// Translation: the lowercase form (the code point itself with
// retain_capitalization), or -1 for Removed when alphanumeric_only is set
// and the result is not a letter, a digit or the space. This is exactly the
// ASCII fast path of cure_char_inner (cure_test.cpp compares the two for
// every ASCII code point and option combination that matters).
inline int cure_ascii(unsigned char c, Options options) noexcept {
  int kept = c;
  if (c >= 'A' && c <= 'Z' && !options.has(option::retain_capitalization)) kept = c + 32;
  if (options.has(option::alphanumeric_only)) {
    const bool keep = kept == ' ' || (kept >= '0' && kept <= '9') || (kept >= 'a' && kept <= 'z') ||
                      (kept >= 'A' && kept <= 'Z');
    if (!keep) return -1;
  }
  return kept;
}

// Buffers reused from one paragraph to the next.
struct EmitScratch {
  std::vector<std::uint8_t> line;
  std::vector<VisualRun> runs;
};

// Appends the cured code points of `paragraph` to `out` in visual order. A
// left-to-right-only paragraph at level 0 is emitted in logical order
// without computing line levels. Fails with ImplicitDepthExceeded only.
[[nodiscard]] std::optional<CureError> emit_paragraph(const BidiParagraph& paragraph, const BidiText& text,
                                                      Options options, std::string& out, EmitScratch& scratch);

}  // namespace glyphmend::bidi

#endif  // GLYPHMEND_BIDI_EMIT_H_
