// Leetspeak forms of the ASCII letters: one regular expression per letter,
// matched against raw haystack bytes at a given position.
//
// Slot i (0..25) belongs to the letter 'a' + i. The letters c and s have no
// expression; every other slot holds one that begins with "^", so a run only
// ever matches at the first byte it is given. The 24 expressions are compiled
// with RE2 in Latin-1 (byte) mode, case-sensitive, leftmost-first, once per
// process on first use; a compilation failure is an internal fault.
//
// Two aids let the matcher skip the engine where it cannot matter, without
// changing any result:
//   * first_bytes(slot): the bytes a match can begin with, derived from the
//     expression text by a small parser of the syntax the expressions use;
//   * search(slot, text): the leftmost match start of the expression with its
//     "^" anchors removed (each of them stands where nothing has been consumed
//     yet, which the parser checks), so one unanchored scan proves that no
//     anchored run can match anywhere before the start it reports.
//
// Tested by leetspeak_test.cpp.
#ifndef GLYPHMEND_LEETSPEAK_LEETSPEAK_H_
#define GLYPHMEND_LEETSPEAK_LEETSPEAK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace glyphmend::detail::leetspeak {

inline constexpr int kSlots = 26;

// A set of byte values.
struct ByteSet {
  std::array<std::uint64_t, 4> words{};
  constexpr void set(std::uint8_t b) noexcept { words[b >> 6] |= std::uint64_t{1} << (b & 63); }
  constexpr bool test(std::uint8_t b) const noexcept { return (words[b >> 6] >> (b & 63)) & 1; }
  constexpr ByteSet& operator|=(const ByteSet& o) noexcept {
    for (int i = 0; i < 4; ++i) words[i] |= o.words[i];
    return *this;
  }
  constexpr bool empty() const noexcept { return (words[0] | words[1] | words[2] | words[3]) == 0; }
};

// The expression text of a slot, as compiled; empty for the slots of c and s.
std::string_view expression(int slot) noexcept;

// What the parser derives from one expression text.
struct Analysis {
  ByteSet first;           // bytes a match can begin with
  bool nullable = false;   // whether the empty string matches
  std::string unanchored;  // the text without its "^" anchors
  bool ok = false;         // the text used only the syntax the parser knows
};
Analysis analyse(std::string_view expression_text);

// Per slot, the bytes a match can begin with (empty for c and s). Built once,
// from the expression texts alone, without compiling anything.
const std::array<ByteSet, kSlots>& first_bytes() noexcept;

// The compiled expression of a slot, or null for c and s. The first call in
// the process compiles the whole table.
const re2::RE2* regex(int slot) noexcept;

// The anchored run: the length of the leftmost-first match of the slot's
// expression at the start of `rest`, or nothing. Requires a non-empty slot.
std::optional<std::size_t> run_anchored(int slot, std::string_view rest) noexcept;

// The offset in `text` of the leftmost position at which an anchored run
// would match, or nothing when there is none up to the end of `text`.
std::optional<std::size_t> search(int slot, std::string_view text) noexcept;

}  // namespace glyphmend::detail::leetspeak

#endif  // GLYPHMEND_LEETSPEAK_LEETSPEAK_H_
