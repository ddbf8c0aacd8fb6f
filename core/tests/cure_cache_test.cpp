// The character cache of the string cure writes exactly what appending each
// code point's Translation writes: for every non-ASCII scalar value, in
// order and again in a shuffled order with repeats (so that results are
// remembered, found again and pushed out by code points sharing a slot),
// under options that give owned texts (retainCapitalization) and removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bidi/emit.h"
#include "glyphmend/options.h"
#include "translation/cure_char.h"
#include "util/utf8.h"

namespace glyphmend::bidi {
namespace {

std::vector<char32_t> non_ascii_scalars() {
  std::vector<char32_t> codes;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (detail::is_scalar_value(c)) codes.push_back(c);
  }
  return codes;
}

TEST(CureCache, WritesWhatAppendingTheTranslationsWrites) {
  std::vector<char32_t> codes = non_ascii_scalars();
  std::mt19937 rng(0xCAC4E);
  std::vector<char32_t> shuffled(codes.begin(), codes.begin() + 0x3000);  // the busy blocks, repeated
  for (int i = 0; i < 4; ++i) shuffled.insert(shuffled.end(), shuffled.begin(), shuffled.begin() + 0x3000);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  codes.insert(codes.end(), shuffled.begin(), shuffled.end());

  for (const std::uint32_t bits : {0u, option::retain_capitalization, option::all, option::ascii_only,
                                   option::retain_capitalization | option::retain_greek}) {
    SCOPED_TRACE(bits);
    const Options options{bits};
    std::string expected;
    for (char32_t c : codes) expected += detail::cure_char_inner(c, options);

    std::string actual;
    CureCache cache(options);
    OutWriter out(actual);
    for (char32_t c : codes) cache.put(out, c);
    out.done();
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);
  }
}

TEST(CureCache, AsciiTableMatchesTheCharacterCure) {
  for (const std::uint32_t bits : {0u, option::retain_capitalization, option::alphanumeric_only, option::all}) {
    const Options options{bits};
    CureCache cache(options);
    for (unsigned c = 0; c < 128; ++c) {
      std::string expected;
      expected += detail::cure_char_inner(c, options);
      std::string actual;
      OutWriter out(actual);
      cache.put_ascii(out, static_cast<unsigned char>(c));
      out.done();
      EXPECT_EQ(actual, expected) << "options " << bits << ", code " << c;
    }
  }
}

}  // namespace
}  // namespace glyphmend::bidi
