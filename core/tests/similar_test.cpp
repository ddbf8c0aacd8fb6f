// Character equivalence: the groups region, the similarity table derived
// from it, and the three tiers of Matcher::matches on the documented cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codepoint_table.h"
#include "similar/matcher.h"
#include "similar/similar.h"
#include "testing/reference_matcher.h"

namespace glyphmend::detail {

// Runs the equivalence test on the haystack code point at `position`.
struct MatcherTestPeer {
  struct Result {
    std::optional<std::size_t> consumed;
    std::optional<char32_t> next_code_point;  // what the haystack iterator yields afterwards
  };
  static Result test(std::string_view haystack, std::size_t position, char32_t pattern_cp) {
    Matcher m(haystack, "x");
    m.haystack_it_.rebase(position);
    m.position_ = position;
    const char32_t ch = m.haystack_it_.next();
    Result r;
    if (const std::size_t n = m.matches(ch, pattern_cp)) r.consumed = n;
    if (const char32_t c = m.haystack_it_.next(); c != HaystackCursor::kEnd) r.next_code_point = c;
    return r;
  }
};

namespace {

// The groups as designed, member by member.
const std::vector<std::vector<std::uint8_t>> kGroups = {
    {0x31, 0x69, 0x7C, 0x6C, 0x21, 0x2F, 0x5C, 0x6A}, {0x34, 0x79}, {0x6C, 0x37, 0x6A}, {0x7A, 0x32, 0x73},
    {0x73, 0x7E}, {0x6F, 0x30, 0x71, 0x23}, {0x63, 0x3C, 0x28, 0x7B, 0x5B}, {0x5D, 0x29, 0x7D, 0x6A, 0x3E, 0x64},
    {0x75, 0x76}, {0x73, 0x35, 0x24}, {0x65, 0x33}, {0x34, 0x61, 0x40, 0x5E, 0x5C}, {0x5E, 0x6E}, {0x37, 0x74},
    {0x36, 0x62}, {0x38, 0x62}, {0x36, 0x61}, {0x2E, 0x2C, 0x60, 0x27}, {0x3A, 0x3B}, {0x36, 0x67},
    {0x39, 0x67}, {0x39, 0x65}, {0x71, 0x39}, {0x2B, 0x74}, {0x2D, 0x5F},
};

TEST(Similar, RegionHoldsTheGroups) {
  std::vector<std::uint8_t> expected;
  for (const auto& g : kGroups) {
    for (std::size_t i = 0; i < g.size(); ++i) expected.push_back(std::uint8_t(g[i] | (i + 1 == g.size() ? 0x80 : 0)));
  }
  ASSERT_EQ(expected.size(), 73u);
  const auto region = similar_groups_region();
  EXPECT_EQ(std::vector<std::uint8_t>(region.begin(), region.end()), expected);
}

TEST(Similar, TableAgreesWithTheRegionWalkForAllAsciiPairs) {
  const SimilarTable& t = similar_table();
  int similar_pairs = 0;
  for (char32_t a = 0; a < 128; ++a) {
    for (char32_t b = 0; b < 128; ++b) {
      ASSERT_EQ(t.similar(a, b), testing::reference_similar(a, b)) << unsigned(a) << " " << unsigned(b);
      similar_pairs += t.similar(a, b);
    }
  }
  EXPECT_GT(similar_pairs, 0);
  // Symmetric, not transitive.
  EXPECT_TRUE(t.similar('1', 'l') && t.similar('l', '7'));
  EXPECT_FALSE(t.similar('1', '7'));
}

struct Case {
  std::string_view haystack;
  char32_t pattern;
  std::optional<std::size_t> consumed;
  std::optional<char32_t> next = std::nullopt;
};

TEST(Similar, EquivalenceCases) {
  const Case cases[] = {
      // Tier 1: case-insensitive identity.
      {"a", U'A', 1},
      {"E", U'e', 1},
      {"\xE2\x84\xAA", U'k', 3},  // Kelvin sign in the haystack
      {"k", 0x212A, 1},           // Kelvin sign in the pattern
      {"i", 0x0130, 1},           // capital I with dot: first code point of its lowercase
      {"\xE3", 0xFFFD, 1},        // an invalid byte reads as U+FFFD, one byte consumed
      // Tier 2: shared groups.
      {"0", U'o', 1},
      {"o", U'0', 1},
      {"Q", U'o', 1},  // through the lowercase q
      {"5", U's', 1},
      {"$", U's', 1},
      {"2", U's', 1},
      {"~", U's', 1},
      {"2", U'5', std::nullopt},
      {"l", U'1', 1},
      {"7", U'l', 1},
      {"7", U'1', std::nullopt},
      {"d", U'j', 1},
      {"b", U'6', 1},
      {"a", U'6', 1},
      {"g", U'6', 1},
      {"(", U'c', 1},
      // Tier 3: leetspeak, several bytes, the iterator re-based after them.
      {"|-|e", U'h', 3, U'e'},
      {"I-Ie", U'h', 3, U'e'},  // the raw bytes: I is a stroke
      {"cl", U'd', 2},
      {"/ ", U'n', 1, U' '},
      {"C-", U'e', 2},
      {"[L", U'a', 2},
      {"[l", U'a', std::nullopt},
      // Never tier 3 for c and s, nor for a non-ASCII pattern code point.
      {"|", U's', std::nullopt},
      {"|<", 0x212A, std::nullopt},
      {"|<", U'K', 2},
      // Nothing relates these.
      {"\xD0\xB5", U'e', std::nullopt},  // Cyrillic ie
      {"x", U'y', std::nullopt},
  };
  for (const Case& c : cases) {
    const auto r = MatcherTestPeer::test(c.haystack, 0, c.pattern);
    EXPECT_EQ(r.consumed, c.consumed) << c.haystack << " for U+" << std::hex << unsigned(c.pattern);
    if (c.next) {
      EXPECT_EQ(r.next_code_point, c.next) << c.haystack;
    }
  }
}

TEST(Similar, LeetspeakAtAnInnerPosition) {
  // The run starts at the position, not at the start of the haystack.
  const auto r = MatcherTestPeer::test("ok |-|i", 3, U'h');
  EXPECT_EQ(r.consumed, 3u);
  EXPECT_EQ(r.next_code_point, U'i');
  EXPECT_EQ(MatcherTestPeer::test("ok |-|i", 2, U'h').consumed, std::nullopt);
}

}  // namespace
}  // namespace glyphmend::detail
