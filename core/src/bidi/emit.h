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
