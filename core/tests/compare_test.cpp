// CuredString comparisons and searches over the Matcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphmend/cured_string.h"

namespace glyphmend {
namespace {

// Checks how a cured string is compared with and searched for plain text, tolerating differences
// in case, look-alike characters and separators inside a match. Each text goes through cured()
// into detail::make_cured_string, and a table row names the comparison that run() turns into a
// member call. The tests of find() and find_multiple() check exact byte ranges instead of a yes or
// no. The two sides are not interchangeable: extra separators are accepted in the stored text but
// not in the argument.
CuredString cured(std::string s) { return detail::make_cured_string(std::move(s)); }

enum class Op { Equals, StartsWith, EndsWith, Contains };

struct Case {
  std::string_view text;
  Op op;
  std::string_view other;
  bool expected;
};

bool run(const CuredString& s, Op op, std::string_view other) {
  switch (op) {
    case Op::Equals: return s.equals(other);
    case Op::StartsWith: return s.starts_with(other);
    case Op::EndsWith: return s.ends_with(other);
    case Op::Contains: return s.contains(other);
  }
  // Reached only by a value without a case above. A new Op left out of the switch would end here,
  // and its rows expecting false would pass without testing anything.
  return false;
}

TEST(Compare, Cases) {
  const Case cases[] = {
      {"hello", Op::Equals, "hello", true},
      {"hello", Op::Equals, "HELLO", true},
      {"hello", Op::Equals, "hell", false},
      {"hello", Op::StartsWith, "hell", true},
      {"hello", Op::StartsWith, "ello", false},
      {"hello", Op::EndsWith, "llo", true},
      {"hello", Op::EndsWith, "hell", false},
      {"abcabc", Op::EndsWith, "abc", true},  // the last of two matches
      // A trailing separator is not part of the match.
      {"hello.", Op::Equals, "hello", false},
      {"hello.", Op::EndsWith, "hello", false},
      {"hello.", Op::Contains, "hello", true},
      {"h.e.l.l.o", Op::Equals, "hello", true},
      {"xhello", Op::StartsWith, "hello", false},
      {"xhello", Op::Contains, "hello", true},
      {"h3ll0 w0rld", Op::Contains, "world", true},
      {"|-|ello", Op::Equals, "hello", true},
      // Not symmetric: the pattern is longer than the text.
      {"hello", Op::Equals, "h e l l o", false},
      // The argument is not cured: Cyrillic ie is not e.
      {"hello", Op::Contains, "h\xD0\xB5llo", false},
      {"hello", Op::Contains, "xyz", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(cured(std::string(c.text)), c.op, c.other), c.expected)
        << "op " << int(c.op) << " of " << c.other << " on " << c.text;
  }
}

// Unlike std::string, where every string contains the empty one, an empty argument matches nothing
// here, not even an empty text.
TEST(Compare, EmptyArgumentIsFalseEverywhere) {
  for (const char* text : {"hello", ""}) {
    const CuredString s = cured(text);
    for (Op op : {Op::Equals, Op::StartsWith, Op::EndsWith, Op::Contains}) EXPECT_FALSE(run(s, op, "")) << text;
    EXPECT_TRUE(s.find("").empty());
    const std::string_view none[] = {""};
    EXPECT_TRUE(s.find_multiple(none).empty());
  }
}

TEST(Find, ByteOffsetsAndOwnedCopies) {
  // U+3042 takes three bytes, so "a" covers bytes 3 to 4, end exclusive. The literal is split
  // because \x82a would read the letter as another hex digit.
  CuredString s = cured("\xE3\x81\x82" "a");
  const std::vector<Match> m = s.find("a");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], (Match{"a", 3, 4}));
  // A Match does not refer back to its CuredString.
  s.replace("a", "bbbb");
  EXPECT_EQ(m[0].text, "a");

  // The temporary CuredString is gone before the comparison below, so the matches must own their
  // texts.
  const std::vector<Match> two = cured("hello world hello").find("hello");
  EXPECT_EQ(two, (std::vector<Match>{{"hello", 0, 5}, {"hello", 12, 17}}));
  EXPECT_EQ(cured("h..e ll0").find("hello"), (std::vector<Match>{{"h..e ll0", 0, 8}}));
  EXPECT_TRUE(cured("hello").find("world").empty());
}

TEST(FindMultiple, MergesOverlappingAndTouchingMatches) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> others;
    std::vector<Range> expected;
  };
  // Ranges 0-5 and 3-7 overlap and become 0-7, and 0-2 and 2-4 touch and become 0-4, whatever the
  // argument order. A one-byte gap, as between 5 and 6, keeps ranges apart.
  const Case cases[] = {
      {"hello world", {"hello", "world"}, {{0, 5}, {6, 11}}},
      {"hello world", {"hello", "lo w"}, {{0, 7}}},
      {"abcd", {"ab", "cd"}, {{0, 4}}},
      {"abcd", {"cd", "ab"}, {{0, 4}}},
      {"abcd", {}, {}},
      {"abcd", {"x", ""}, {}},
      {"a b a", {"a"}, {{0, 1}, {4, 5}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cured(std::string(c.text)).find_multiple(c.others), c.expected) << c.text;
}

TEST(Compare, InvalidUtf8ArgumentsHaveDefinedResults) {
  const CuredString s = cured("a\xEF\xBF\xBD" "b");  // a, U+FFFD, b
  EXPECT_TRUE(s.equals("a\xFF" "b"));                // the invalid byte reads as U+FFFD
  // The truncated sequence reads as one U+FFFD, which the stored text holds; "abc" below has none
  // to match.
  EXPECT_TRUE(s.contains("\xE3\x81"));
  EXPECT_FALSE(cured("abc").contains("\xE3\x81"));
  EXPECT_EQ(cured("ab").find("\xF0\x9F"), std::vector<Match>{});
}

}  // namespace
}  // namespace glyphmend
