// Option bits and presets.
#include <gtest/gtest.h>

#include "glyphmend/error.h"
#include "glyphmend/options.h"

namespace glyphmend {
namespace {

// Checks fixed values on three fronts: single-bit option constants, the preset masks that cover
// them, and error message texts. The presets are checked as raw numbers and again through Options,
// where has takes a mask and bit takes a position. The tests share no state.
TEST(Options, BitValuesFollowTheirPosition) {
  // The order is the expectation: the entry at index n must equal 1 << n, so retain_emojis at
  // index 21 must be 2097152.
  const std::uint32_t bits[] = {
      option::retain_capitalization, option::disable_bidi, option::retain_diacritics,
      option::retain_greek, option::retain_cyrillic, option::retain_hebrew, option::retain_arabic,
      option::retain_devanagari, option::retain_bengali, option::retain_armenian,
      option::retain_gujarati, option::retain_tamil, option::retain_thai, option::retain_lao,
      option::retain_burmese, option::retain_khmer, option::retain_mongolian,
      option::retain_chinese, option::retain_japanese, option::retain_korean,
      option::retain_braille, option::retain_emojis, option::retain_turkish, option::ascii_only,
      option::alphanumeric_only};
  for (unsigned n = 0; n < std::size(bits); ++n) EXPECT_EQ(bits[n], 1u << n) << "bit " << n;
}

TEST(Options, Presets) {
  // Bits 0 to 24 set: 2^25 - 1.
  EXPECT_EQ(option::all, 33554431u);
  // Bits 2 to 21 set: 2^22 - 4.
  EXPECT_EQ(option::pure_homoglyph, 4194300u);
  const Options all{option::all};
  EXPECT_TRUE(all.has(option::disable_bidi));
  EXPECT_TRUE(all.has(option::ascii_only));
  EXPECT_TRUE(all.has(option::alphanumeric_only));
  const Options pure{option::pure_homoglyph};
  for (unsigned n : {0u, 1u, 22u, 23u, 24u}) EXPECT_FALSE(pure.bit(n)) << n;
  for (unsigned n = 2; n <= 21; ++n) EXPECT_TRUE(pure.bit(n)) << n;
}

TEST(CureError, MessagesHaveTheirFixedLengths) {
  const std::pair<CureError, std::size_t> cases[] = {
      {CureError::ExplicitDepthExceeded, 85}, {CureError::ImplicitDepthExceeded, 85},
      {CureError::LevelBelowZero, 65},        {CureError::LevelAboveImplicitDepth, 90},
      {CureError::MalformedRunSequence, 53},  {CureError::MalformedStatusStack, 53}};
  for (auto [error, length] : cases) {
    const auto text = message(error);
    EXPECT_EQ(text.size(), length) << text;
    EXPECT_EQ(text.substr(0, 3), "r\" ");
    EXPECT_EQ(text.substr(text.size() - 2), ".\"");
  }
  // The wrapper counts towards the size: 3 leading characters, 49 of sentence and the closing
  // quote give 53.
  EXPECT_EQ(message(CureError::MalformedRunSequence),
            "r\" Got a malformed isolating run sequence structure.\"");
}

}  // namespace
}  // namespace glyphmend
