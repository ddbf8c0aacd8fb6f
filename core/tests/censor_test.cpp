// censor, censor_multiple, replace and replace_multiple.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "glyphmend/cured_string.h"
#include "util/utf8.h"

namespace glyphmend {
namespace {

CuredString cured(std::string s) { return detail::make_cured_string(std::move(s)); }

struct CensorCase {
  std::string_view text;
  std::string_view pattern;
  char32_t fill;
  std::string_view expected;
};

TEST(Censor, Cases) {
  const CensorCase cases[] = {
      {"hello world", "hello", U'*', "***** world"},
      // One fill per code point: a, katakana middle dot (a separator), b.
      {"a\xE3\x83\xBB" "b c", "ab", U'*', "*** c"},
      // A 3-byte fill; the second range is shifted by what the first added.
      {"hello hello", "hello", 0x2588, "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88 "
                                       "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88"},
      {"h3ll0 h3ll0", "hello", U'#', "##### #####"},
      {"x |-|i", "hi", U'*', "x ****"},
      // A fill that is not a scalar value is written as U+FFFD.
      {"ab", "ab", 0xD800, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"ab", "ab", 0x110000, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      // No match, or an empty or invalid pattern: unchanged.
      {"hello", "world", U'*', "hello"},
      {"hello", "", U'*', "hello"},
      {"hello", "\xE3\x81", U'*', "hello"},
      // Each match gets its own fill.
      {"o x o", "o", U'0', "0 x 0"},
  };
  for (const CensorCase& c : cases) {
    CuredString s = cured(std::string(c.text));
    s.censor(c.pattern, c.fill);
    EXPECT_EQ(s.str(), c.expected) << c.pattern << " in " << c.text;
    EXPECT_TRUE(detail::is_valid_utf8(s.str()));
  }
}

TEST(CensorMultiple, CensorsMergedRangesOnce) {
  CuredString s = cured("hello world");
  const std::string_view patterns[] = {"hello", "lo w"};
  s.censor_multiple(patterns, U'*');
  EXPECT_EQ(s.str(), "*******orld");

  CuredString t = cured("hello world");
  const std::string_view none[] = {"xyz"};
  t.censor_multiple(none, U'*');
  EXPECT_EQ(t.str(), "hello world");
}

struct ReplaceCase {
  std::string_view text;
  std::string_view pattern;
  std::string_view replacement;
  std::string_view expected;
};

TEST(Replace, Cases) {
  const ReplaceCase cases[] = {
      {"abcabc", "abc", "x", "xx"},
      {"hello hello", "hello", "", " "},
      // The inserted text is not searched again.
      {"hi there", "hi", "hihi", "hihi there"},
      {"h.e.l.l.o!", "hello", "bye", "bye!"},
      {"hello", "world", "x", "hello"},
      // An invalid replacement is stored as valid UTF-8.
      {"ab", "ab", "\xFF", "\xEF\xBF\xBD"},
      {"a b", "b", "\xE2\x82", "a \xEF\xBF\xBD"},
  };
  for (const ReplaceCase& c : cases) {
    CuredString s = cured(std::string(c.text));
    s.replace(c.pattern, c.replacement);
    EXPECT_EQ(s.str(), c.expected) << c.pattern << " in " << c.text;
    EXPECT_TRUE(detail::is_valid_utf8(s.str()));
  }
}

TEST(ReplaceMultiple, ReplacesMergedRanges) {
  CuredString s = cured("hello world");
  const std::string_view patterns[] = {"hello", "lo w"};
  s.replace_multiple(patterns, "X");
  EXPECT_EQ(s.str(), "Xorld");

  CuredString t = cured("cat dog cat");
  const std::string_view both[] = {"dog", "cat"};
  t.replace_multiple(both, "");
  EXPECT_EQ(t.str(), "  ");
}

// Against a rebuild from find(): the same ranges, replaced in the original
// text, one fill per code point; the text stays valid UTF-8.
TEST(Censor, AgreesWithFindOnRandomTexts) {
  const char* units[] = {"h", "e", "l", "o", "0", "3", " ", ".", "-", "|", "\xE3\x83\xBB", "\xC3\xA9", "x", "i"};
  const char* patterns[] = {"hello", "he", "lo", "o", "hi", "l"};
  const std::uint32_t base_seed = std::random_device{}();
  for (int trial = 0; trial < 2000; ++trial) {
    const std::uint32_t seed = base_seed + std::uint32_t(trial);
    std::mt19937 rng(seed);
    std::string text;
    for (int n = std::uniform_int_distribution<int>(0, 20)(rng); n > 0; --n)
      text += units[std::uniform_int_distribution<std::size_t>(0, std::size(units) - 1)(rng)];
    const char* pattern = patterns[std::uniform_int_distribution<std::size_t>(0, std::size(patterns) - 1)(rng)];
    const CuredString original = cured(text);

    std::string expected_censor, expected_replace;
    std::size_t copied = 0;
    for (const Match& m : original.find(pattern)) {
      expected_censor += text.substr(copied, m.start - copied);
      expected_replace += text.substr(copied, m.start - copied);
      for (std::size_t k = detail::count_code_points(m.text); k > 0; --k) expected_censor += "\xE2\x96\x88";
      expected_replace += "<>";
      copied = m.end;
    }
    expected_censor += text.substr(copied);
    expected_replace += text.substr(copied);

    CuredString c = original;
    c.censor(pattern, 0x2588);
    ASSERT_EQ(c.str(), expected_censor) << "seed " << seed;
    ASSERT_EQ(detail::count_code_points(c.str()), detail::count_code_points(text)) << "seed " << seed;
    CuredString r = original;
    r.replace(pattern, "<>");
    ASSERT_EQ(r.str(), expected_replace) << "seed " << seed;
  }
}

}  // namespace
}  // namespace glyphmend
