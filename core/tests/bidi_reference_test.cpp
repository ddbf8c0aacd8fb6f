// The resolver against the slow reference resolver on seeded random text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "bidi/paragraph.h"
#include "testing/describe.h"
#include "testing/bidi_reference.h"
#include "testing/bidi_ucd_tests.h"

namespace glyphmend {
namespace {

using testing::hex_codes;

// Code points of every class, with one-, two-, three- and four-byte forms,
// brackets (U+2329/U+3008 share a key), and the explicit formatting characters.
const std::u32string kPool =
    U"aZ\u00E9\u4E00\U0001D400"              // L
    U"\u05D0\u05EA\u200F"                    // R
    U"\u0627\u0628\u08A0"                    // AL
    U"19\u06F1\U0001D7CE"                    // EN
    U"\u0660\u0669"                          // AN
    U"+-"                                    // ES
    U"$%\u20AC"                              // ET
    U",.:\u00A0"                             // CS
    U" \u2028"                               // WS
    U"\t\u001F"                              // S
    U"\n\u2029"                              // B
    U"\u200B\u00AD\uFEFF"                    // BN
    U"!\"&*"                                 // ON
    U"()[]{}\u2329\u232A\u3008\u3009\u298D\u298E\u298F\u2990"  // brackets
    U"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069";  // explicit

TEST(BidiReference, RandomTextMatchesTheReference) {
  const unsigned seed = 0x5EED;
  std::mt19937 rng(seed);
  int failures = 0;
  for (int trial = 0; trial < 30000 && failures < 10; ++trial) {
    std::u32string codes;
    const std::size_t n = 1 + rng() % 24;
    // Bias some trials towards explicit formatting characters and brackets.
    const bool dense = trial % 3 == 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t tail = 23;  // the brackets and explicit characters
      const std::size_t pick = dense && rng() % 2 ? kPool.size() - tail + rng() % tail : rng() % kPool.size();
      codes.push_back(kPool[pick]);
    }
    const testing::BidiOutcome actual = testing::run_bidi(codes);
    const testing::ReferenceBidi expected = testing::reference_bidi(codes);
    const bool same = actual.ok && actual.paragraph_levels == expected.paragraph_levels &&
                      actual.levels == expected.levels && actual.order == expected.order;
    if (!same) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << " trial " << trial << " [" << hex_codes(codes) << "]"
                    << "\n  reference levels " << testing::describe(expected.levels) << "  order "
                    << testing::describe(expected.order) << "\n  actual    levels "
                    << testing::describe(actual.levels) << "  order " << testing::describe(actual.order);
    }
  }
}

// The cure's forms of L1 and L2 (over the levels themselves, runs as their
// first byte only, in 32-bit and in full-width offsets) against the forms
// visual_order uses, on the same kind of random text.
TEST(BidiReference, CompactLineFormsMatchTheFullOnes) {
  std::mt19937 rng(0xC0DE);
  for (int trial = 0; trial < 5000; ++trial) {
    std::u32string codes;
    const std::size_t n = 1 + rng() % 40;
    for (std::size_t i = 0; i < n; ++i) codes.push_back(kPool[rng() % kPool.size()]);
    bidi::BidiText text;
    ASSERT_FALSE(bidi::resolve_text(codes, text).has_value());
    for (const bidi::BidiParagraph& p : text.paragraphs) {
      std::vector<std::uint8_t> line;
      bidi::line_levels(p, text, line);
      std::vector<bidi::VisualRun> runs;
      const bool failed = bidi::visual_runs(line, runs).has_value();
      bidi::line_levels_in_place(p, text);
      const std::uint8_t* in_place = text.levels.data() + p.start;
      ASSERT_TRUE(std::equal(line.begin(), line.end(), in_place)) << "trial " << trial << " [" << hex_codes(codes) << "]";
      std::vector<bidi::CompactVisualRun<std::uint32_t>> narrow;
      std::vector<bidi::CompactVisualRun<std::size_t>> wide;
      ASSERT_EQ(bidi::visual_runs(in_place, line.size(), narrow).has_value(), failed);
      ASSERT_EQ(bidi::visual_runs(in_place, line.size(), wide).has_value(), failed);
      if (failed) continue;
      ASSERT_EQ(narrow.size(), runs.size());
      ASSERT_EQ(wide.size(), runs.size());
      for (std::size_t r = 0; r < runs.size(); ++r) {
        EXPECT_EQ(narrow[r].start, runs[r].start) << "trial " << trial << " run " << r;
        EXPECT_EQ(wide[r].start, runs[r].start) << "trial " << trial << " run " << r;
        EXPECT_EQ(in_place[runs[r].start], runs[r].level) << "trial " << trial << " run " << r;
        // A run ends where the line level changes (how emission finds its end).
        std::size_t end = runs[r].start + 1;
        while (end < line.size() && in_place[end] == runs[r].level) ++end;
        EXPECT_EQ(end, runs[r].end) << "trial " << trial << " run " << r;
      }
    }
  }
}

}  // namespace
}  // namespace glyphmend
