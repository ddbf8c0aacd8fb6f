// The similarity table and the leetspeak tier of Matcher::matches (see
// similar.h for the tiers and the fast paths).
//
// Similarity table: the groups region lists each group's members one byte
// each, the last with bit 7 set. Two characters are similar when one group
// holds both, which is exactly the plain walk of the region with two flags;
// the table records every pair of members of every group, both ways round,
// so one lookup answers what the walk would.
//
// Leetspeak tier: the plain definition runs the letter's expression anchored
// at every position it is asked about. Runs over a long stretch of bytes that
// begin a match but never complete one (a run of hyphens for t) would then
// read the stretch again from every position, quadratic in its length.
// Instead, when a question falls outside what is known, the expression as
// written is run anchored there once, and if it does not match, the engine is
// asked once, unanchored, for the next position from which an anchored run
// matches at all. The answer is remembered per letter: every later question
// up to that position is answered without the engine, and the match there is
// measured once, again by the expression as written. The matcher's position never moves backwards, so
// each memo only ever moves forward: apart from the few bytes the engine reads
// past a match to settle it, each letter reads the haystack once.
//
// Tested by similar_test.cpp and matcher_test.cpp.
#include "similar/similar.h"

#include "codepoint_table.h"
#include "leetspeak/leetspeak.h"

namespace glyphmend::detail {

SimilarTable SimilarTable::from_region(std::span<const std::uint8_t> region) noexcept {
  SimilarTable t;
  std::size_t group_begin = 0;
  for (std::size_t i = 0; i < region.size(); ++i) {
    if (!(region[i] & 0x80)) continue;
    for (std::size_t a = group_begin; a <= i; ++a) {
      for (std::size_t b = group_begin; b <= i; ++b) {
        const unsigned x = region[a] & 0x7F, y = region[b] & 0x7F;
        t.rows_[x][y >> 6] |= std::uint64_t{1} << (y & 63);
      }
    }
    group_begin = i + 1;
  }
  // Members after the last end-of-group byte form no group: the plain walk
  // reaches the end of the region with no match for them, and so do we.
  return t;
}

const SimilarTable& similar_table() noexcept {
  static const SimilarTable table = SimilarTable::from_region(similar_groups_region());
  return table;
}

std::size_t Matcher::leetspeak_at(int slot) noexcept {
  LeetMemo& m = memo_[slot];
  const std::size_t q = position_;
  const std::string_view rest = haystack_.substr(q);
  if (m.from <= q && q <= m.next_start) {
    if (q != m.next_start) return 0;  // proven: no anchored run matches here
    if (m.length == 0) {
      const std::optional<std::size_t> n = leetspeak::run_anchored(slot, rest);
      m.length = n ? *n : kNone;
    }
  } else {
    // Outside the memo. The two-byte filter has let this position through,
    // so a form often begins right here: measure it with the expression as
    // written, and only when there is none look ahead for the next one.
    if (const std::optional<std::size_t> n = leetspeak::run_anchored(slot, rest)) {
      m = LeetMemo{q, q, *n};
    } else {
      const std::optional<std::size_t> s = leetspeak::search(slot, rest.substr(1));
      m = LeetMemo{q, s ? q + 1 + *s : kNone, 0};
      return 0;
    }
  }
  if (m.length == kNone) return 0;
  haystack_it_.rebase(q + m.length);
  return m.length;
}

}  // namespace glyphmend::detail
