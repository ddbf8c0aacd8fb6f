// Matcher: the tolerant search that every comparison, search, censor and
// replace of a CuredString runs.
//
//   Matcher m(haystack, pattern);
//   while (auto r = m.next()) use(r->start, r->end);
//
// A pattern occurs in the haystack when, code point by code point, the
// haystack holds something equivalent (case, similar ASCII characters,
// leetspeak; see similar.h), where any number of haystack code points
// equivalent to the pattern code point just matched are absorbed (heeello),
// and between two matched code points the haystack may hold a run of one and
// the same code point that is not an ASCII letter (h.e.l.l.o). Matches come
// in increasing order, never overlap, and may touch (hellohello).
//
// next() follows the attempt / advance / repeat / restart / no-match steps
// literally (see matcher.cpp). Two liberties that no caller can observe:
//   * the haystack iterator keeps no record of decoded code points. The only
//     replay of that record, the restart point, always resumes exactly where
//     the iterator already stands, so a byte offset serves as its read index;
//   * after rewinding the pattern on a restart or a failed attempt, the first
//     pair (p0, p1) is taken again, as at the start of a call, so the next
//     advance continues with p2.
//
// The matcher only views both texts; they must outlive it, unchanged.
//
// Tested by matcher_test.cpp.
#ifndef GLYPHMEND_SIMILAR_MATCHER_H_
#define GLYPHMEND_SIMILAR_MATCHER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "glyphmend/cured_string.h"
#include "leetspeak/leetspeak.h"
#include "util/cached.h"
#include "util/utf8.h"

namespace glyphmend::detail {

class SimilarTable;

// Forward-only code point cursor over the haystack; see the note above.
class HaystackCursor {
 public:
  HaystackCursor() = default;
  explicit HaystackCursor(std::string_view text) noexcept
      : p_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

  // The next code point, or kEnd when the haystack is used up.
  static constexpr char32_t kEnd = 0xFFFFFFFF;
  char32_t next() noexcept {
    if (offset_ >= size_) return kEnd;
    const unsigned char b = p_[offset_];
    if (b < 0x80) {
      ++offset_;
      return b;
    }
    const Decoded d = decode(p_ + offset_, p_ + size_);
    offset_ += d.len;
    return d.code;
  }
  // Byte offset of the next code point to hand out.
  std::size_t offset() const noexcept { return offset_; }
  void rebase(std::size_t offset) noexcept { offset_ = offset; }

 private:
  const unsigned char* p_ = nullptr;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
};

class Matcher {
 public:
  Matcher(std::string_view haystack, std::string_view pattern) noexcept;

  // The next match, or nothing; nothing forever once it has yielded nothing.
  std::optional<Range> next() noexcept;

  // The equivalence test (similar.h): whether the haystack code point just
  // taken at the position stands for `pattern_cp`, and how many haystack
  // bytes that consumes; 0 means not equivalent (a success consumes at least
  // one byte). A plain count rather than an optional keeps the hot loop in
  // registers.
  std::size_t matches(char32_t haystack_cp, char32_t pattern_cp) noexcept;

 private:
  friend struct MatcherTestPeer;

  struct RestartPoint {
    std::size_t resume;  // haystack offset just after the restarting code point(s)
    std::size_t start;
    std::size_t length;
  };
  // Per leetspeak letter: no anchored run matches at any position in
  // [from, next_start); next_start is kNone when none matches up to the end.
  // At next_start the anchored run's length is cached once known (0: not yet).
  struct LeetMemo {
    std::size_t from = 1;
    std::size_t next_start = 0;
    std::size_t length = 0;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  bool rewind_pattern();
  bool scan_for_first();
  void take_restart();
  std::size_t leetspeak_at(int slot) noexcept;

  std::optional<RestartPoint> restart_;
  HaystackCursor haystack_it_;
  CachedPeek pattern_it_;
  std::string_view haystack_;
  std::size_t position_ = 0;
  std::size_t start_ = 0;

  // The first pattern pair, taken on every rewind.
  char32_t p0_ = 0;
  // For the scan for p0, per byte value: kStep for an ASCII byte that no
  // tier can match with p0, kLeet for one that only tier 3 might match (it
  // can begin a leetspeak form of p0), kTest for every other byte. And the
  // leetspeak prefixes of p0's letter (null when p0 has no expression).
  enum : std::uint8_t { kStep = 0, kLeet = 1, kTest = 2 };
  std::array<std::uint8_t, 256> scan_class_{};
  const leetspeak::Prefixes* p0_prefixes_ = nullptr;
  int p0_slot_ = 0;
  std::optional<char32_t> p1_;
  const SimilarTable* similar_ = nullptr;
  const std::array<leetspeak::Prefixes, leetspeak::kSlots>* prefixes_ = nullptr;
  std::array<LeetMemo, leetspeak::kSlots> memo_{};
};

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_SIMILAR_MATCHER_H_
