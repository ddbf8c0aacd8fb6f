// Regression tests for faults found by fuzzing (fuzz/*_fuzz.cpp) and by the
// hostile-input benchmark (bench/hostile_bench.cpp). Each test names the
// fault it guards against; memory and time themselves are measured by the
// benchmark, so these tests pin the results that the fixes had to keep.
//
// Tested by: this file is the test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "glyphmend/cured_string.h"
#include "util/ranges.h"

namespace glyphmend {
namespace {

CuredString cured(std::string s) { return detail::make_cured_string(std::move(s)); }

// merge_ranges over the matches of every pattern in pattern order: how
// find_multiple is defined.
std::vector<Range> merged_finds(const CuredString& s, const std::vector<std::string_view>& patterns) {
  std::vector<Range> all;
  for (std::string_view p : patterns) {
    for (const Match& m : s.find(p)) all.push_back({m.start, m.end});
  }
  detail::merge_ranges(all);
  return all;
}

// find_multiple used to collect the matches of all patterns before merging,
// holding (patterns x matches) ranges; it now folds each pattern's matches
// into the merged list as it goes. The folding must give exactly the merge of
// all matches, whatever the order of patterns, ties of starts, overlaps
// across patterns, touching ranges and patterns without a match.
TEST(Regressions, FindMultipleFoldsLikeOneMerge) {
  const std::vector<std::string_view> many(32, "a");
  std::vector<std::string_view> a_and_b;
  for (int i = 0; i < 16; ++i) {
    a_and_b.push_back("a");
    a_and_b.push_back("B");
  }
  const struct {
    std::string_view text;
    std::vector<std::string_view> patterns;
    std::vector<Range> expected;
  } cases[] = {
      {"abab", a_and_b, {{0, 4}}},                           // disjoint matches of two patterns touch
      {"a b a b", many, {{0, 1}, {4, 5}}},                    // duplicates change nothing
      {"hello world", {"world", "hello"}, {{0, 5}, {6, 11}}},  // later pattern earlier in the text
      {"hello world", {"lo w", "hello"}, {{0, 7}}},          // overlap across patterns
      {"abcd", {"cd", "xyz", "ab"}, {{0, 4}}},               // touching across a pattern with no match
      {"hello hello", {"he", "hello", "hel"}, {{0, 5}, {6, 11}}},  // equal starts, different ends
      {"abcabc", {"bca", "abc"}, {{0, 6}}},
      {"xyz", {"a", "b"}, {}},
      {"xyz", {}, {}},
      {"xyz", {"", "y"}, {{1, 2}}},
  };
  for (const auto& c : cases) {
    const CuredString s = cured(std::string(c.text));
    const auto got = s.find_multiple(c.patterns);
    EXPECT_EQ(got, c.expected) << c.text;
    EXPECT_EQ(got, merged_finds(s, c.patterns)) << c.text;
  }
}

// The same over longer texts where every pattern matches often, so the
// folding runs many merges with long lists on both sides.
TEST(Regressions, FindMultipleFoldsLongMatchLists) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += (i % 7 == 0) ? "ab " : (i % 5 == 0) ? "ba." : "abba";
  const CuredString s = cured(text);
  const std::vector<std::vector<std::string_view>> pattern_sets = {
      {"ab", "ba", "b", "a"}, {"ba", "ab"}, {"abba", "a b", "b.a"}, {"b", "b", "b"}, {"a", "abba", "ba", "ab"},
  };
  for (const auto& patterns : pattern_sets) {
    const auto got = s.find_multiple(patterns);
    EXPECT_EQ(got, merged_finds(s, patterns));
    for (std::size_t i = 1; i < got.size(); ++i) EXPECT_GT(got[i].start, got[i - 1].end);
  }
}

}  // namespace
}  // namespace glyphmend
