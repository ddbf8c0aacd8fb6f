// UTF-8 decoding of arbitrary bytes: maximal-subpart substitution and bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/utf8.h"

namespace glyphmend::detail {
namespace {

std::vector<std::pair<char32_t, int>> decode_all(std::string_view s) {
  std::vector<std::pair<char32_t, int>> out;
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = decode(s, i);
    out.emplace_back(d.code, d.len);
    i += d.len;
  }
  return out;
}

constexpr char32_t R = kReplacementCharacter;

TEST(Utf8, DecodesWellFormedSequences) {
  const struct { std::string_view in; char32_t code; int len; } cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xEF\xBF\xBD", 0xFFFD, 3},
      {std::string_view("\0", 1), 0, 1},
  };
  for (const auto& c : cases) {
    const Decoded d = decode(c.in, 0);
    EXPECT_EQ(d.code, c.code);
    EXPECT_EQ(d.len, c.len);
  }
}

// The examples of Unicode's "U+FFFD Substitution of Maximal Subparts".
TEST(Utf8, IllFormedSequencesBecomeOneReplacementPerMaximalSubpart) {
  const struct { std::string_view in; std::vector<std::pair<char32_t, int>> out; } cases[] = {
      {"\x80", {{R, 1}}},
      {"\xC0\xAF", {{R, 1}, {R, 1}}},               // overlong lead never starts a sequence
      {"\xE0\x80\xAF", {{R, 1}, {R, 1}, {R, 1}}},   // E0 needs A0..BF next
      {"\xED\xA0\x80", {{R, 1}, {R, 1}, {R, 1}}},   // surrogates are not encodable
      {"\xF4\x90\x80\x80", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},  // above U+10FFFF
      {"\xE2\x82", {{R, 2}}},                       // truncated: one replacement
      {"\xF0\x9F\x98", {{R, 3}}},
      {"\xE2\x82" "A", {{R, 2}, {U'A', 1}}},
      {"\xF1\x80\x80\xE1\x80\xC2\x62\x80", {{R, 3}, {R, 2}, {R, 1}, {U'b', 1}, {R, 1}}},
      {"\xFF\xFE", {{R, 1}, {R, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_all(c.in), c.out);
}

TEST(Utf8, NeverReadsPastTheEnd) {
  // A lead byte at the very end of a buffer: the byte after it must not be read.
  const std::string backing = "\xF0\x9F\x98\x80";
  for (std::size_t n = 1; n < backing.size(); ++n) {
    const Decoded d = decode(std::string_view(backing.data(), n), 0);
    EXPECT_EQ(d.code, R);
    EXPECT_EQ(d.len, n);
  }
}

TEST(Utf8, ValidityAndRepair) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("h\xC3\xA9llo \xEF\xBF\xBD"));
  EXPECT_FALSE(is_valid_utf8("\xC3"));
  EXPECT_FALSE(is_valid_utf8("a\xED\xA0\x80"));
  EXPECT_EQ(to_valid_utf8("a\xE2\x82" "b\xFF"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(to_valid_utf8("ok"), "ok");
}

TEST(Utf8, AppendEncodesAndReplacesNonScalarValues) {
  std::string out;
  for (char32_t c : {char32_t(U'a'), char32_t(0xE9), char32_t(0x20AC), char32_t(0x1F600),
                     char32_t(0xD800), char32_t(0x110000)})
    append_utf8(out, c);
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(count_code_points(out), 6u);
}

}  // namespace
}  // namespace glyphmend::detail
