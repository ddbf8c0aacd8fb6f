// The resolver against the slow reference resolver on seeded random text.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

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

}  // namespace
}  // namespace glyphmend
