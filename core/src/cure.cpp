// cure(): the string cure driver.
//
// Every code point of the input passes an admission filter first: C0
// controls other than the line and paragraph breaks (the tab included),
// DEL, private use (and, for invalid input, surrogates) and the
// supplementary private use planes are dropped; everything else is looked
// up in the bidi class table, and a code point the table does not list (a
// nonspacing mark, an unassigned code point) is dropped too. Whitespace of
// class WS at or above U+0080 becomes U+0020.
//
// With disable_bidi the admitted code points go to the character cure in
// input order (marks and explicit formatting characters skipped, whitespace
// appended as is). Otherwise they form the working text of the bidi
// resolver, which is split into paragraphs and resolved in full before any
// paragraph is emitted, in visual order, through the character cure.
//
// The input may be any bytes: ill-formed UTF-8 decodes as U+FFFD per
// maximal subpart and never reads out of bounds. ASCII takes a fast path
// (no decoding, a 128-entry class array, no Translation), and a text made
// only of ASCII skips the working text altogether. Errors of the resolver are
// guards that no input reaches; if one fires, the error is returned and
// everything built so far is discarded.
//
// Tested by cure_test.cpp.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bidi/class.h"
#include "bidi/emit.h"
#include "bidi/paragraph.h"
#include "glyphmend/cured_string.h"
#include "translation/cure_char.h"
#include "util/utf8.h"

namespace glyphmend {
namespace {

using bidi::Class;
using bidi::kNotListed;

// The admission ranges: true when the code point goes to the class lookup.
inline bool admission_range(char32_t c) noexcept {
  if (c <= 0x09) return false;
  if (c <= 0x0D) return true;
  if (c <= 0x1F) return false;
  if (c <= 0x7E) return true;
  if (c == 0x7F) return false;
  if (c <= 0xD7FF) return true;
  if (c <= 0xF8FF) return false;  // surrogates and the private use area
  if (c <= 0xE01EF) return true;
  return false;  // the supplementary private use planes and U+E01F0..
}

struct Admitted {
  char32_t code;
  std::uint8_t cls;  // kNotListed: dropped
};

// The admission filter with the whitespace replacement.
inline Admitted admit(char32_t c) noexcept {
  if (!admission_range(c)) return {c, kNotListed};
  const std::uint8_t k = bidi::class_of(c);
  if (k == static_cast<std::uint8_t>(Class::WS) && c >= 0x80) return {U' ', k};
  return {c, k};
}

inline bool is_bidi_control(char32_t c) noexcept {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool is_ascii(std::string_view text) noexcept {
  const char* p = text.data();
  std::size_t n = text.size();
  std::uint64_t any = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    any |= chunk;
  }
  for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  return (any & 0x8080808080808080ull) == 0;
}

// An all-ASCII text in either path. ASCII holds no R, AL, AN or explicit
// formatting character, so with bidi every paragraph is left to right only
// at level 0 and its visual order is the logical order: the two paths then
// differ only in whitespace, which the bidi path cures and the other
// appends as is. Each byte is cured by the ASCII fast path of the character
// cure, written straight into the output.
CuredString cure_ascii_text(std::string_view text, Options options, bool with_bidi) {
  std::string out;
  out.resize(text.size());
  char* w = out.data();
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (!admission_range(b)) continue;
    const std::uint8_t k = bidi::class_of(b);
    if (k == kNotListed) continue;
    if (!with_bidi && k == static_cast<std::uint8_t>(Class::WS)) {
      *w++ = ch;
      continue;
    }
    const int c = bidi::cure_ascii(b, options);
    if (c >= 0) *w++ = static_cast<char>(c);
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  return detail::make_cured_string(std::move(out));
}

CuredString cure_without_bidi(std::string_view text, Options options) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    char32_t code;
    if (*p < 0x80) {
      code = *p++;
    } else {
      const detail::Decoded d = detail::decode(p, end);
      code = d.code;
      p += d.len;
      if (is_bidi_control(code)) continue;
    }
    const Admitted a = admit(code);
    if (a.cls == kNotListed) continue;
    if (a.cls == static_cast<std::uint8_t>(Class::WS)) {
      // Whitespace bypasses the character cure on this path.
      detail::append_utf8(out, a.code);
      continue;
    }
    if (a.code < 0x80) {
      const int c = bidi::cure_ascii(static_cast<unsigned char>(a.code), options);
      if (c >= 0) out.push_back(static_cast<char>(c));
      continue;
    }
    out += detail::cure_char_inner(a.code, options);
  }
  return detail::make_cured_string(std::move(out));
}

CureResult cure_with_bidi(std::string_view text, Options options) {
  bidi::BidiText working;
  {
    bidi::ParagraphSplitter splitter(working, text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
      if (*p < 0x80) {
        const char c = static_cast<char>(*p++);
        if (!admission_range(static_cast<unsigned char>(c))) continue;
        const std::uint8_t k = bidi::class_of(static_cast<unsigned char>(c));
        if (k != kNotListed) splitter.push_ascii(c, static_cast<Class>(k));
        continue;
      }
      const detail::Decoded d = detail::decode(p, end);
      p += d.len;
      const Admitted a = admit(d.code);
      if (a.cls == kNotListed) continue;
      if (a.code < 0x80) {
        splitter.push_ascii(static_cast<char>(a.code), static_cast<Class>(a.cls));
      } else {
        splitter.push(a.code, static_cast<Class>(a.cls));
      }
    }
    splitter.finish();
  }

  // Resolve every paragraph before emitting any, so that an error leaves no
  // partial output behind.
  std::vector<bidi::LevelRun> runs;
  for (const bidi::BidiParagraph& paragraph : working.paragraphs) {
    if (auto error = bidi::resolve_explicit_levels(paragraph, working, runs)) return *error;
    if (auto error = bidi::resolve_paragraph(paragraph, working, runs)) return *error;
  }

  std::string out;
  out.reserve(working.text.size());
  bidi::EmitScratch scratch;
  for (const bidi::BidiParagraph& paragraph : working.paragraphs) {
    if (auto error = bidi::emit_paragraph(paragraph, working, options, out, scratch)) return *error;
  }
  return detail::make_cured_string(std::move(out));
}

}  // namespace

CureResult cure(std::string_view text, Options options) noexcept {
  if (text.empty()) return detail::make_cured_string({});
  const bool with_bidi = !options.has(option::disable_bidi);
  if (is_ascii(text)) return cure_ascii_text(text, options, with_bidi);
  if (!with_bidi) return cure_without_bidi(text, options);
  return cure_with_bidi(text, options);
}

}  // namespace glyphmend
