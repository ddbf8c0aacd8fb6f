// Emission of a resolved paragraph through the character cure, in visual
// order (L1, L2, then one cure_char_inner call per code point).
//
// Tested by cure_test.cpp.
#ifndef GLYPHMEND_BIDI_EMIT_H_
#define GLYPHMEND_BIDI_EMIT_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bidi/paragraph.h"
#include "glyphmend/error.h"
#include "glyphmend/options.h"
#include "translation/cure_char.h"

namespace glyphmend::bidi {

// The output string written in place: `room(n)` makes sure n more bytes fit
// (first using the capacity reserved, then growing the string
// geometrically, so the zero fill of resize() costs O(1) per byte written
// over a whole cure), `put` writes without further checks, and `done` cuts
// the string to what was written. The string must not be used otherwise
// between the first call and done(). Callers ask for the room they need and
// no more, so that the string grows beyond its reserved capacity only when
// the output does.
class OutWriter {
 public:
  explicit OutWriter(std::string& out) noexcept : out_(out), w_(out.size()) {}
  void room(std::size_t n) {
    if (out_.size() - w_ < n) out_.resize(std::max({2 * out_.size(), w_ + n + 64, out_.capacity()}));
  }
  std::size_t free() const noexcept { return out_.size() - w_; }
  char* at() noexcept { return out_.data() + w_; }
  void advance(std::size_t n) noexcept { w_ += n; }
  void put(char c) noexcept { out_[w_++] = c; }
  void done() { out_.resize(w_); }

 private:
  std::string& out_;
  std::size_t w_;
};

// The character cure under one Options value, with the results of recent
// non-ASCII code points remembered: prose repeats a few dozen letters, and a
// remembered result is written without decoding, the case mapping or the
// table searches. A direct-mapped cache of 256 slots keyed by the code
// point's UTF-8 bytes (packed little-endian into 32 bits, which is one to
// one for well-formed UTF-8); a result is remembered as its bytes (a code
// point's UTF-8, or a pool text), so writing it writes exactly what appending
// the Translation would. ASCII goes through a 128-entry table of
// detail::cure_ascii() under the same options.
class CureCache {
 public:
  // The most bytes one code point can cure to (a pool text holds at most 31).
  static constexpr std::size_t kMaxBytes = 32;

  explicit CureCache(Options options) noexcept;

  // Writes the cure of the ASCII byte c.
  void put_ascii(OutWriter& out, unsigned char c) {
    const std::int16_t v = ascii_[c];
    if (v < 0) return;
    out.room(1);
    out.put(static_cast<char>(v));
  }
  // The same into a buffer with room for the byte; advances `dst` past what
  // it writes.
  void cure_ascii_to(char*& dst, unsigned char c) const noexcept {
    // A branch, not an advance by (v >= 0): it is predictable, and it keeps
    // the next write's address independent of this lookup.
    const std::int16_t v = ascii_[c];
    if (v >= 0) *dst++ = static_cast<char>(v);
  }

  // Writes cure_char_inner(c, options) for the well-formed UTF-8 sequence
  // `utf8` of `n` bytes (2 to 4) of a code point c >= U+0080.
  void put_utf8(OutWriter& out, const unsigned char* utf8, std::size_t n) {
    std::uint32_t key = std::uint32_t(utf8[0]) | std::uint32_t(utf8[1]) << 8;
    if (n > 2) key |= std::uint32_t(utf8[2]) << 16;
    if (n > 3) key |= std::uint32_t(utf8[3]) << 24;
    // The slot is the low 8 bits of the code point: the letters of an
    // alphabet lie in one block, so they never share a slot.
    const std::size_t slot = (utf8[n - 1] & 0x3Fu) | (utf8[n - 2] & 0x03u) << 6;
    write(out, key, n, slot);
  }

  // Writes cure_char_inner(code, options) for a scalar value code >= U+0080.
  void put(OutWriter& out, char32_t code) {
    unsigned char utf8[4];
    std::size_t n;
    if (code < 0x800) {
      utf8[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
      utf8[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      n = 2;
    } else if (code < 0x10000) {
      utf8[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
      utf8[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      utf8[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      n = 3;
    } else {
      utf8[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
      utf8[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
      utf8[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      utf8[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      n = 4;
    }
    put_utf8(out, utf8, n);
  }

 private:
  static constexpr std::size_t kSlots = 256;  // the slot is 8 bits of the code point
  static constexpr std::size_t kInline = 16;
  static_assert(kInline >= 4, "a code point's UTF-8 is always kept inline");
  struct Value {
    std::uint8_t size;
    char bytes[kInline];  // the bytes when size <= kInline
    const char* text;     // else a pool text, or spare_
  };

  void write(OutWriter& out, std::uint32_t key, std::size_t n, std::size_t slot) {
    const Value& v = keys_[slot] == key ? values_[slot] : fill(key, n, slot);
    if (v.size <= kInline && out.free() >= kInline) {
      std::memcpy(out.at(), v.bytes, kInline);  // a fixed size: two moves
    } else {
      out.room(v.size);
      std::memcpy(out.at(), v.size <= kInline ? v.bytes : v.text, v.size);
    }
    out.advance(v.size);
  }
  // Cures the code point whose UTF-8 is `key` (n bytes), remembers the
  // result in `slot` unless it is an owned text (kept in spare_ until the
  // next call), and returns it.
  const Value& fill(std::uint32_t key, std::size_t n, std::size_t slot);

  Options options_;
  std::int16_t ascii_[128];
  std::uint32_t keys_[kSlots] = {};  // 0: empty (never a key: a lead byte is not 0)
  Value values_[kSlots];
  Value spare_{};
  std::string spare_text_;
};

// Buffers reused from one paragraph to the next, and the character cache.
struct EmitScratch {
  explicit EmitScratch(Options options) noexcept : cache(options) {}
  std::vector<CompactVisualRun<std::uint32_t>> runs;
  std::vector<CompactVisualRun<std::size_t>> long_runs;  // for a paragraph of 4 GiB or more
  CureCache cache;
};

// Writes the cured code points of `paragraph` to `out` in visual order, with
// the scratch's cache (made with the Options of the cure). The paragraph's
// entries of text.levels must hold its line levels already
// (line_levels_in_place), unless it is left-to-right-only at level 0: that
// one is emitted in logical order, and its levels are not read. Fails with
// ImplicitDepthExceeded only.
[[nodiscard]] std::optional<CureError> emit_paragraph(const BidiParagraph& paragraph, const BidiText& text,
                                                      OutWriter& out, EmitScratch& scratch);

}  // namespace glyphmend::bidi

#endif  // GLYPHMEND_BIDI_EMIT_H_
