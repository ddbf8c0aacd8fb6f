// Matcher::next: the documented cases, then agreement with the literal
// reference matcher on seeded random inputs and on long worst-case runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "similar/matcher.h"
#include "testing/reference_matcher.h"

namespace glyphmend::detail {
namespace {

std::vector<Range> all_matches(std::string_view haystack, std::string_view pattern) {
  Matcher m(haystack, pattern);
  std::vector<Range> out;
  while (auto r = m.next()) out.push_back(*r);
  // Once it has yielded nothing it keeps yielding nothing.
  EXPECT_FALSE(m.next().has_value());
  EXPECT_FALSE(m.next().has_value());
  return out;
}

std::string show(const std::vector<Range>& rs) {
  std::string s;
  for (const Range& r : rs) s.append("[").append(std::to_string(r.start)).append(",").append(std::to_string(r.end)).append(")");
  return s.empty() ? "nothing" : s;
}

std::string escaped(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += char(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

struct Case {
  std::string_view pattern;
  std::string_view haystack;
  std::vector<Range> expected;
};

TEST(Matcher, DocumentedCases) {
  const Case cases[] = {
      // Identity and case.
      {"hello", "hello", {{0, 5}}},
      {"HELLO", "hello", {{0, 5}}},
      // Repetition and look-alike digits.
      {"hello", "heeellooo", {{0, 9}}},
      {"hello", "h3ll0", {{0, 5}}},
      // Separators: one repeated code point per gap.
      {"hello", "h e l l o", {{0, 9}}},
      {"hello", "h..e..l..l..o", {{0, 13}}},
      {"hello", "h.-ello", {}},
      // A doubled pattern letter needs two haystack letters.
      {"hello", "helo", {}},
      // Position in the haystack, several matches, touching matches.
      {"hello", "xhello", {{1, 6}}},
      {"hello", "hello world hello", {{0, 5}, {12, 17}}},
      {"hello", "hellohello", {{0, 5}, {5, 10}}},
      // The end of a match and trailing separators.
      {"abc", "abcd", {{0, 3}}},
      {"abc", "abc.", {{0, 3}}},
      {"ab", "ab-b", {{0, 4}}},
      {"a", "aaa", {{0, 3}}},
      {"a", "a a", {{0, 3}}},
      {"a", "a b a", {{0, 1}, {4, 5}}},
      // Leetspeak h found in the middle of the scan.
      {"hi", "ok |-|i", {{3, 7}}},
      // The space belongs to the abandoned attempt, the full stop to the new one.
      {"abc", "ab a.bc", {{3, 7}}},
      // Nothing at once.
      {"", "hello", {}},
      {"hello!", "hello", {}},
      {"a", "", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(all_matches(c.haystack, c.pattern)), show(c.expected))
        << "pattern " << escaped(c.pattern) << " in " << escaped(c.haystack);
  }
}

TEST(Matcher, FurtherCases) {
  const Case cases[] = {
      // A separator may repeat in any case form of itself; a second one ends the gap.
      {"ab", "a\xCE\xA3\xCF\x83"
             "b",
       {{0, 6}}},  // capital and small sigma lowercase alike
      {"ab", "a..b", {{0, 4}}},
      {"ab", "a.,b", {}},
      // Non-ASCII code points are separators, not letters.
      {"ab", "a\xE3\x83\xBB"
             "b",
       {{0, 5}}},
      // Kelvin sign in the haystack stands for k (3 bytes).
      {"ok", "o\xE2\x84\xAA", {{0, 4}}},
      // Leetspeak spans several code points and is followed by more of the pattern.
      {"hey", "|-|ey", {{0, 5}}},
      {"mom", "rnorn", {{0, 5}}},
      {"tea", "~|~ea", {{0, 5}}},
      // Invalid UTF-8: each maximal subpart is one U+FFFD code point.
      {"ab", "a\xE3\x83"
             "b",
       {{0, 4}}},
      {"a\xFF", "a\xEF\xBF\xBD", {{0, 4}}},
      // After a failed attempt or a restart the pattern resumes from p0 and
      // p1, so the next advance reaches p2 (replaying the pattern from its
      // very start there would never get past p1).
      {"abc", "abxabc", {{3, 6}}},
      {"abc", "abab.c", {{2, 6}}},
      // After a completed attempt, a restart begins the next match.
      {"ab", "abab", {{0, 2}, {2, 4}}},
      {"aa", "aaaa", {{0, 4}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(all_matches(c.haystack, c.pattern)), show(c.expected))
        << "pattern " << escaped(c.pattern) << " in " << escaped(c.haystack);
    EXPECT_EQ(show(all_matches(c.haystack, c.pattern)), show(testing::reference_matches(c.haystack, c.pattern)))
        << "pattern " << escaped(c.pattern) << " in " << escaped(c.haystack);
  }
}

// Units drawn by the random inputs: letters, their look-alikes, separators,
// leetspeak strokes, case variants and a few non-ASCII and invalid sequences.
const std::vector<std::string>& haystack_units() {
  static const std::vector<std::string> units = [] {
    std::vector<std::string> u;
    for (char c : std::string_view("abdehiklmnortuvwxyzABCDEGHIJKLNOQSTVW013456789|!/\\-_~+=()[]{}<>.,:;`'^?*#@$ "))
      u.emplace_back(1, c);
    for (const char* s : {"\xE2\x84\xAA", "\xC4\xB0", "\xCE\xA3", "\xCF\x83", "\xE3\x83\xBB", "\xE3\x81\x82",
                          "\xE3", "\x80", "\xF0\x9F\x98\x80"})
      u.emplace_back(s);
    return u;
  }();
  return units;
}

const std::vector<std::string>& pattern_units() {
  static const std::vector<std::string> units = [] {
    std::vector<std::string> u;
    for (char c : std::string_view("abcdefghijklmnopqrstuvwxyzHKLMNTW0135.-|\\ "))
      u.emplace_back(1, c);
    for (const char* s : {"\xE2\x84\xAA", "\xC4\xB0", "\xCF\x83", "\xE3"}) u.emplace_back(s);
    return u;
  }();
  return units;
}

std::string random_text(std::mt19937& rng, const std::vector<std::string>& units, int max_units) {
  std::uniform_int_distribution<int> len(0, max_units);
  std::uniform_int_distribution<std::size_t> pick(0, units.size() - 1);
  std::string s;
  for (int n = len(rng); n > 0; --n) s += units[pick(rng)];
  return s;
}

// Haystacks built from a pattern, disguised, so that matches are common.
std::string disguised(std::mt19937& rng, std::string_view pattern) {
  static const std::vector<std::pair<char, std::vector<std::string>>> forms = {
      {'a', {"4", "@", "/-\\", "^"}}, {'e', {"3", "(-", "c-"}},   {'h', {"|-|", "}{", "]~["}},
      {'i', {"1", "!", "|", "]["}},   {'l', {"1", "|_", "7"}},     {'m', {"rn", "nn", "|\\/|"}},
      {'n', {"/", "|\\|", "/v"}},     {'o', {"0", "()", "#"}},     {'t', {"7", "+", "-|-"}},
      {'w', {"vv", "uu", "\\/\\/"}},  {'k', {"|<", "|(", "[<"}},  {'d', {"cl", "|)", "])"}},
  };
  std::uniform_int_distribution<int> coin(0, 3);
  std::string out;
  for (char c : pattern) {
    std::string piece(1, c);
    for (const auto& [letter, alts] : forms)
      if (letter == c && coin(rng) == 0) piece = alts[std::uniform_int_distribution<std::size_t>(0, alts.size() - 1)(rng)];
    if (coin(rng) == 0) piece += piece.substr(0, 1);                      // repetition
    if (coin(rng) == 0) piece += std::string(coin(rng) + 1, " .-_|"[coin(rng)]);  // separators
    out += piece;
  }
  return out;
}

TEST(Matcher, AgreesWithReferenceOnRandomInputs) {
  const std::uint32_t base_seed = std::random_device{}();
  for (int trial = 0; trial < 60000; ++trial) {
    const std::uint32_t seed = base_seed + std::uint32_t(trial);
    std::mt19937 rng(seed);
    const std::string pattern = random_text(rng, pattern_units(), 4);
    std::string haystack = random_text(rng, haystack_units(), 24);
    if (trial % 2) haystack = random_text(rng, haystack_units(), 4) + disguised(rng, pattern) +
                              random_text(rng, haystack_units(), 4) + disguised(rng, pattern);
    const auto fast = all_matches(haystack, pattern);
    const auto slow = testing::reference_matches(haystack, pattern);
    ASSERT_EQ(show(fast), show(slow)) << "seed " << seed << ": pattern " << escaped(pattern) << " in "
                                      << escaped(haystack);
  }
}

// Every single-code-point pattern of ASCII (and two whose lowercase is ASCII)
// against every ASCII byte, followed by short tails that complete or break
// leetspeak forms: the scan's byte classes must give the full test's answer.
TEST(Matcher, AgreesWithReferenceOnEveryAsciiPair) {
  std::vector<std::string> patterns;
  for (int p = 1; p < 0x80; ++p) patterns.emplace_back(1, char(p));
  patterns.emplace_back("\xE2\x84\xAA");  // Kelvin sign
  patterns.emplace_back("\xC4\xB0");      // capital I with dot
  const char* tails[] = {"", "x", "|", "-|", "-|-", "(", "<", ">", "_|", "v", "/\\", "]", "n", "l", "3"};
  for (const std::string& p : patterns) {
    for (int b = 1; b < 0x80; ++b) {
      for (const char* tail : tails) {
        const std::string haystack = std::string(".").append(1, char(b)).append(tail);
        ASSERT_EQ(show(all_matches(haystack, p)), show(testing::reference_matches(haystack, p)))
            << "pattern " << escaped(p) << " in " << escaped(haystack);
      }
    }
  }
}

// Long runs of bytes that begin leetspeak forms (the case the per-letter memo
// exists for), with leetspeak forms sprinkled in, against the reference.
TEST(Matcher, AgreesWithReferenceOnLongRuns) {
  const char* runs[] = {"-", "~", "|", "(", "[", "{", "_", "\\", "/", "-|", "|-", "(-"};
  const char* patterns[] = {"t", "test", "h", "hello", "e", "eek", "k", "kit", "j", "z", "zz", "w", "n", "u"};
  std::mt19937 rng(12345);
  const char* inserts[] = {"|", "-|-", "|-|", "(-", "|<", "_|", "~/_", "\\/\\/", "e", "t", "x", " "};
  for (const char* run : runs) {
    for (int variant = 0; variant < 4; ++variant) {
      std::string haystack;
      while (haystack.size() < 600) {
        haystack += run;
        if (variant > 0 && std::uniform_int_distribution<int>(0, 40 / variant)(rng) == 0)
          haystack += inserts[std::uniform_int_distribution<std::size_t>(0, std::size(inserts) - 1)(rng)];
      }
      for (const char* pattern : patterns) {
        ASSERT_EQ(show(all_matches(haystack, pattern)), show(testing::reference_matches(haystack, pattern)))
            << "pattern " << pattern << " in run of " << escaped(run) << ", variant " << variant;
      }
    }
  }
}

}  // namespace
}  // namespace glyphmend::detail
