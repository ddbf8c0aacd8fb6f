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
// Speed: the working text and its classes are written in place in one pass
// (ParagraphSplitter::push_utf8), the output is written in place too
// (bidi::OutWriter), and the character cure goes through bidi::CureCache,
// which remembers the cured bytes of recent code points, so that prose in
// one script rarely reaches the case mapping and the table searches; those
// searches are narrowed by page indexes generated with the tables.
//
// Memory: while resolving, four bytes per input byte (the working text, its
// initial and current classes, the levels) plus the level runs and index
// per run that BD13 needs; before emission the classes are freed and L1 is
// computed over the levels, so emission holds the text, the line levels, the
// output and a four-byte record per visual run.
//
// Tested by cure_test.cpp.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bidi/class.h"
#include "bidi_constants.h"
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
constexpr bool admission_range(char32_t c) noexcept {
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
inline Admitted admit(char32_t c, bidi::ClassCache& class_of) noexcept {
  if (!admission_range(c)) return {c, kNotListed};
  const std::uint8_t k = class_of(c);
  if (k == static_cast<std::uint8_t>(Class::WS) && c >= 0x80) return {U' ', k};
  return {c, k};
}

// The admission filter and class lookup of every ASCII byte at once.
struct AsciiAdmitted {
  std::uint8_t classes[128];
};
constexpr AsciiAdmitted make_ascii_admitted() {
  AsciiAdmitted a{};
  for (unsigned c = 0; c < 128; ++c) {
    a.classes[c] = admission_range(c) ? detail::kAsciiBidiClass[c] : kNotListed;
  }
  return a;
}
constexpr AsciiAdmitted kAsciiAdmitted = make_ascii_admitted();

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
// What an ASCII byte becomes under one Options value, admission filter
// included: the output byte, or -1 when nothing is written. Built once per
// call, so the loops over ASCII make one lookup per byte. Whitespace is
// cured with bidi and written as it is without (it bypasses the character
// cure on that path).
struct AsciiCure {
  std::int16_t out[128];
};
AsciiCure make_ascii_cure(Options options, bool with_bidi) noexcept {
  AsciiCure t{};
  for (unsigned c = 0; c < 128; ++c) {
    const std::uint8_t k = kAsciiAdmitted.classes[c];
    if (k == kNotListed) {
      t.out[c] = -1;
    } else if (!with_bidi && k == static_cast<std::uint8_t>(Class::WS)) {
      t.out[c] = static_cast<std::int16_t>(c);
    } else {
      t.out[c] = static_cast<std::int16_t>(detail::cure_ascii(static_cast<unsigned char>(c), options));
    }
  }
  return t;
}

CuredString cure_ascii_text(std::string_view text, Options options, bool with_bidi) {
  const AsciiCure cure = make_ascii_cure(options, with_bidi);
  std::string out;
  out.resize(text.size());
  char* w = out.data();
  for (const char ch : text) {
    const std::int16_t c = cure.out[static_cast<unsigned char>(ch)];
    *w = static_cast<char>(c);  // room for it: the output is never longer
    w += c >= 0;
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  return detail::make_cured_string(std::move(out));
}

CuredString cure_without_bidi(std::string_view text, Options options) {
  std::string out;
  out.reserve(text.size());
  bidi::ClassCache class_of;
  bidi::CureCache cure_cache(options);
  const AsciiCure ascii = make_ascii_cure(options, false);
  bidi::OutWriter w(out);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      // A run of ASCII goes straight into the output buffer.
      const auto* q = p;
      while (q < end && *q < 0x80) ++q;
      for (; p < q; ++p) {
        const std::int16_t c = ascii.out[*p];
        if (c < 0) continue;
        w.room(1);
        w.put(static_cast<char>(c));
      }
      continue;
    }
    const detail::Decoded d = detail::decode(p, end);
    p += d.len;
    if (is_bidi_control(d.code)) continue;
    const Admitted a = admit(d.code, class_of);
    if (a.cls == kNotListed) continue;
    if (a.cls == static_cast<std::uint8_t>(Class::WS)) {
      // Whitespace bypasses the character cure on this path (U+0020 now).
      w.room(1);
      w.put(static_cast<char>(a.code));
      continue;
    }
    cure_cache.put(w, a.code);
  }
  w.done();
  return detail::make_cured_string(std::move(out));
}

CureResult cure_with_bidi(std::string_view text, Options options) {
  bidi::BidiText working;
  {
    bidi::ParagraphSplitter splitter(working, text.size());
    bidi::ClassCache class_of;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    splitter.push_utf8(p, p + text.size(), kAsciiAdmitted.classes,
                       [&](char32_t c) noexcept { return admit(c, class_of); });
    splitter.finish();
  }

  // Resolve every paragraph before emitting any, so that an error leaves no
  // partial output behind.
  std::vector<bidi::LevelRun> runs;
  for (const bidi::BidiParagraph& paragraph : working.paragraphs) {
    if (auto error = bidi::resolve_explicit_levels(paragraph, working, runs)) return *error;
    if (auto error = bidi::resolve_paragraph(paragraph, working, runs)) return *error;
  }
  // L1 over the levels themselves (emission reads only the line levels), so
  // that no copy is made; then the classes are dead and their two per-byte
  // arrays are freed before the output is allocated. With the text, the
  // levels and the output that leaves three bytes per byte, plus the
  // visual runs.
  std::vector<bidi::LevelRun>().swap(runs);
  for (const bidi::BidiParagraph& paragraph : working.paragraphs) {
    if (!paragraph.in_logical_order()) bidi::line_levels_in_place(paragraph, working);
  }
  std::vector<Class>().swap(working.current);
  std::vector<Class>().swap(working.initial);

  std::string out;
  out.reserve(working.text.size());
  bidi::EmitScratch scratch(options);
  bidi::OutWriter writer(out);
  for (const bidi::BidiParagraph& paragraph : working.paragraphs) {
    if (auto error = bidi::emit_paragraph(paragraph, working, writer, scratch)) return *error;
  }
  writer.done();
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
