// Character equivalence for the matcher: Matcher::matches and its tables.
//
// A haystack code point stands for a pattern code point when the first tier
// that applies says so:
//   1. their lowercase forms (first code point of the full Unicode lowercase
//      mapping) are equal: consumes the haystack code point;
//   2. both lowercase forms are ASCII and share one of the similar-character
//      groups stored in the codepoint table (o 0 q #, s 5 $, ...): consumes
//      the haystack code point;
//   3. the pattern code point is an ASCII letter other than c and s, and that
//      letter's leetspeak expression matches the haystack bytes at the
//      position: consumes the match, possibly several code points, and
//      re-bases the haystack iterator after it.
//
// Fast paths, with results identical to the plain definitions:
//   * tier 2 is one bit lookup in a 128 x 128 table derived once from the
//     groups region (the plain definition walks the 73 region bytes);
//   * tier 3 skips the engine when the first two bytes at the position cannot
//     begin a match (leetspeak::prefixes), and otherwise consults a per-letter
//     memo of the next position from which the expression can match at all
//     (leetspeak::search), so the engine reads the haystack a bounded number
//     of times per letter instead of once per position (see similar.cpp).
//
// Tested by similar_test.cpp and matcher_test.cpp (against a reference
// matcher built on the plain definitions).
#ifndef GLYPHMEND_SIMILAR_SIMILAR_H_
#define GLYPHMEND_SIMILAR_SIMILAR_H_

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "similar/matcher.h"
#include "unicode/case.h"

namespace glyphmend::detail {

// Symmetric similarity relation over ASCII, one bit per pair.
class SimilarTable {
 public:
  // Derives the relation from a groups region (bits 0..6 the member, bit 7
  // set on a group's last member).
  static SimilarTable from_region(std::span<const std::uint8_t> region) noexcept;

  bool similar(char32_t a, char32_t b) const noexcept { return (rows_[a][b >> 6] >> (b & 63)) & 1; }
  // Bits 64 * word .. 64 * word + 63 of the row of `a`.
  std::uint64_t row_word(char32_t a, unsigned word) const noexcept { return rows_[a][word]; }

 private:
  std::array<std::array<std::uint64_t, 2>, 128> rows_{};
};

// The table of the embedded codepoint table's groups region, built once.
const SimilarTable& similar_table() noexcept;

inline char32_t lower_first(char32_t c) noexcept {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
  return to_lower(c);
}

inline bool is_ascii_letter(char32_t c) noexcept { return ((c | 0x20) >= U'a') && ((c | 0x20) <= U'z'); }

inline std::size_t Matcher::matches(char32_t haystack_cp, char32_t pattern_cp) noexcept {
  // Bytes of the haystack code point just taken at position_ (what the
  // decoder consumed, also for an invalid sequence read as U+FFFD).
  const std::size_t own = haystack_it_.offset() - position_;
  const char32_t lh = lower_first(haystack_cp);
  const char32_t lp = lower_first(pattern_cp);
  if (lh == lp) return own;
  if (lh < 0x80 && lp < 0x80 && similar_->similar(lh, lp)) return own;
  if (pattern_cp < 0x80 && is_ascii_letter(pattern_cp)) {
    const int slot = int((pattern_cp | 0x20) - U'a');
    const auto* rest = reinterpret_cast<const unsigned char*>(haystack_.data()) + position_;
    if ((*prefixes_)[slot].may_match(rest, haystack_.size() - position_)) return leetspeak_at(slot);
  }
  return 0;
}

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_SIMILAR_SIMILAR_H_
