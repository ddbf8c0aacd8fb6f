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
//   * prefixes(): the first byte and first two bytes a match can begin with,
//     derived from the expression text by a small parser of the syntax the
//     expressions use;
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
  ByteSet first;                   // bytes a match can begin with
  ByteSet singles;                 // the one-byte matches
  std::array<ByteSet, 256> pairs;  // pairs[a] holds b when a match can begin with a b
  bool nullable = false;           // whether the empty string matches
  std::string unanchored;  // the text without its "^" anchors
  bool ok = false;         // the text used only the syntax the parser knows
};
Analysis analyse(std::string_view expression_text);

// Per slot, what a match can begin with, as the parser derives it from the
// expression text (nothing can begin a match for c and s). Built once,
// without compiling anything.
class Prefixes {
 public:
  Prefixes() = default;
  explicit Prefixes(const Analysis& a);

  const ByteSet& first() const noexcept { return first_; }
  // Whether an anchored run on `rest` (non-empty) can match, judged by its
  // first two bytes: false means it certainly cannot.
  bool may_match(const unsigned char* rest, std::size_t size) const noexcept {
    const unsigned char a = rest[0];
    if (!first_.test(a)) return false;
    if (singles_.test(a)) return true;
    return size >= 2 && rows_[row_of_[a]].test(rest[1]);
  }
  // The bytes that may follow `a` at the start of a match longer than one byte.
  const ByteSet& second(std::uint8_t a) const noexcept { return rows_[row_of_[a]]; }
  bool single(std::uint8_t a) const noexcept { return singles_.test(a); }

 private:
  ByteSet first_;
  ByteSet singles_;
  // Few distinct rows per expression; row 0 is empty.
  std::array<std::uint8_t, 256> row_of_{};
  std::array<ByteSet, 16> rows_{};
};
const std::array<Prefixes, kSlots>& prefixes() noexcept;

// REGEXES[slot]: the compiled expression of a slot, or null for c and s. The
// first lookup in the process compiles the whole table; concurrent first
// lookups wait for that one build.
struct Regexes {
  const re2::RE2* operator[](int slot) const noexcept;
};
inline constexpr Regexes REGEXES{};

// The anchored run: the length of the leftmost-first match of the slot's
// expression at the start of `rest`, or nothing. Requires a non-empty slot.
std::optional<std::size_t> run_anchored(int slot, std::string_view rest) noexcept;

// The offset in `text` of the leftmost position at which an anchored run
// would match, or nothing when there is none up to the end of `text`.
std::optional<std::size_t> search(int slot, std::string_view text) noexcept;

}  // namespace glyphmend::detail::leetspeak

#endif  // GLYPHMEND_LEETSPEAK_LEETSPEAK_H_
