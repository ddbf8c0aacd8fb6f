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

// The character cure of non-ASCII code points under one Options value, with
// the results of recent code points remembered: prose repeats a few dozen
// letters, and a remembered result is appended without the case mapping and
// the table searches. A direct-mapped cache of 256 slots keyed by code
// point; a result is remembered as its bytes (a code point's UTF-8, or the
// view of a pool text), so appending it writes exactly what appending the
// Translation would. Owned texts (uppercased under retainCapitalization) are
// not remembered.
class CureCache {
 public:
  explicit CureCache(Options options) noexcept : options_(options) {}

  // out += cure_char_inner(code, options), for a scalar value code >= U+0080.
  void append(std::string& out, char32_t code) {
    const std::size_t slot = (code ^ (code >> 8)) & (kSlots - 1);
    if (keys_[slot] == code) {
      const Value& v = values_[slot];
      out.append(v.text != nullptr ? v.text : v.bytes, v.size);
      return;
    }
    miss(out, code, slot);
  }

 private:
  static constexpr std::size_t kSlots = 256;
  struct Value {
    const char* text;  // a pool text, or nullptr: the bytes below
    std::uint8_t size;
    char bytes[4];
  };
  void miss(std::string& out, char32_t code, std::size_t slot);

  Options options_;
  char32_t keys_[kSlots] = {};  // 0: empty (never a key: ASCII is not cached)
  Value values_[kSlots];
};

// Buffers reused from one paragraph to the next, and the character cache.
struct EmitScratch {
  explicit EmitScratch(Options options) noexcept : cache(options) {}
  std::vector<std::uint8_t> line;
  std::vector<VisualRun> runs;
  CureCache cache;
};

// Appends the cured code points of `paragraph` to `out` in visual order. A
// left-to-right-only paragraph at level 0 is emitted in logical order
// without computing line levels. `options` must be the Options the scratch's
// cache was made with. Fails with ImplicitDepthExceeded only.
[[nodiscard]] std::optional<CureError> emit_paragraph(const BidiParagraph& paragraph, const BidiText& text,
                                                      Options options, std::string& out, EmitScratch& scratch);

}  // namespace glyphmend::bidi

#endif  // GLYPHMEND_BIDI_EMIT_H_
