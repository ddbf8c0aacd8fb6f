// The generated page indexes give exactly the answers of the tables they
// index: for every code point (and a few values past U+10FFFF), the indexed
// lookups of the bidi class table, the case tables and both codepoint table
// regions, and the ASCII bracket array, are compared with an unindexed search
// or a scan of the same data.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

#include "bidi/class.h"
#include "bidi_constants.h"
#include "codepoint_table.h"
#include "codepoints_constants.h"
#include "glyphmend/options.h"
#include "unicode/case.h"
#include "unicode/case_runs.h"
#include "util/embedded.h"

namespace glyphmend::detail {
namespace {

std::string hex(std::uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", c);
  return buf;
}

// Every code point, then values that are not code points at all.
template <typename F>
void for_each_value(F&& f) {
  for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) f(c);
  for (std::uint32_t c : {0x110000u, 0x1FFFFFu, 0xFFFFFFFFu}) f(c);
}

// The mapping of `c` by scanning every run: no ordering assumed.
template <std::size_t N>
char32_t scan_runs(const CaseRun (&runs)[N], char32_t c) {
  for (const CaseRun& r : runs) {
    if (c < r.first) continue;
    const std::uint32_t off = std::uint32_t(c) - r.first;
    if (off % r.stride == 0 && off / r.stride < r.count) return char32_t(std::int64_t(c) + r.delta);
  }
  return c;
}

TEST(PageIndex, CaseMappingsAgreeWithAScanOfAllRuns) {
  int mismatches = 0;
  for_each_value([&](std::uint32_t c) {
    const char32_t lower = scan_runs(kLowerRuns, c);
    const char32_t upper = scan_runs(kUpperRuns, c);
    if (to_lower(c) != lower || to_upper(c) != upper) {
      if (++mismatches <= 10) ADD_FAILURE() << hex(c) << ": lower " << hex(to_lower(c)) << " vs " << hex(lower)
                                            << ", upper " << hex(to_upper(c)) << " vs " << hex(upper);
    }
  });
  EXPECT_EQ(mismatches, 0);
}

TEST(PageIndex, BidiClassRangesAgreeWithThePlainSearch) {
  int mismatches = 0;
  for_each_value([&](std::uint32_t c) {
    const bidi::ClassRange a = bidi::class_range_of(c);
    const bidi::ClassRange b = bidi::class_range_search(c);
    if (a.first != b.first || a.last != b.last || a.cls != b.cls) {
      if (++mismatches <= 10) ADD_FAILURE() << hex(c) << ": indexed " << int(a.cls) << " " << hex(a.first) << ".."
                                            << hex(a.last) << ", plain " << int(b.cls) << " " << hex(b.first)
                                            << ".." << hex(b.last);
    }
  });
  EXPECT_EQ(mismatches, 0);
}

// The paired-bracket property by a scan of every bracket record of the blob.
std::optional<bidi::Bracket> scan_brackets(std::uint32_t c) {
  for (std::size_t i = 0; i < kBidiBracketCount; ++i) {
    const std::uint8_t* r = BIDI_TABLE + 4 + 5 * i;
    const std::uint32_t canonical = r[0] | std::uint32_t(r[1]) << 8 | std::uint32_t(r[2] & 0x0F) << 16;
    const std::uint32_t open = (r[2] >> 4) | std::uint32_t(r[3] & 0x0F) << 4 | std::uint32_t(r[4]) << 8;
    const std::uint32_t m = (r[3] >> 4) & 7;
    const std::uint32_t close = (r[3] & 0x80) ? open - m : open + m;
    const std::uint32_t key = canonical == 0 ? open : canonical;
    if (c == open) return bidi::Bracket{bidi::BracketKind::Opening, key};
    if (c == close) return bidi::Bracket{bidi::BracketKind::Closing, key};
  }
  return std::nullopt;
}

// The ASCII bracket array and the search agree with the records everywhere.
TEST(PageIndex, BracketsAgreeWithAScanOfAllRecords) {
  int mismatches = 0;
  int brackets = 0;
  for_each_value([&](std::uint32_t c) {
    const auto expected = scan_brackets(c);
    brackets += expected.has_value();
    if (bidi::lookup_bracket(c) != expected && ++mismatches <= 10) ADD_FAILURE() << hex(c);
  });
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(brackets, 128);
}

// Same kind, same code point, same bytes of text; the same pool slice too.
bool same(const std::optional<Translation>& a, const std::optional<Translation>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (a->kind() != b->kind()) return false;
  switch (a->kind()) {
    case Translation::Kind::CodePoint:
      return a->code() == b->code();
    case Translation::Kind::Text:
      return a->text().data() == b->text().data() && a->text().size() == b->text().size();
    case Translation::Kind::Removed:
      return true;
  }
  return false;
}

TEST(PageIndex, CodepointRegionsAgreeWithThePlainSearch) {
  // No gate, every gate, and the two flag gates alone: the found record and
  // its gate decision must both agree.
  const std::array<std::uint32_t, 4> option_sets = {0u, 0xFFFFFFFFu, 1u << 2, 1u << 22};
  int mismatches = 0;
  int found_main = 0;
  int found_case = 0;
  for (const std::uint32_t bits : option_sets) {
    const Options options{bits};
    for_each_value([&](std::uint32_t c) {
      const auto main_indexed = translate_main(options, c);
      const auto main_plain = translate(options, c, kMainRegionOffset, kMainLastIndex);
      const auto case_indexed = translate_case_sensitive(options, c);
      const auto case_plain = translate(options, c, kCaseSensitiveOffset, kCaseSensitiveLastIndex);
      if (bits == 0) {
        found_main += main_plain.has_value();
        found_case += case_plain.has_value();
      }
      if (!same(main_indexed, main_plain) || !same(case_indexed, case_plain)) {
        if (++mismatches <= 10) ADD_FAILURE() << hex(c) << " under options " << bits;
      }
    });
  }
  EXPECT_EQ(mismatches, 0);
  // The sweep saw the tables' contents, not only absent results.
  EXPECT_GT(found_main, 1000);
  EXPECT_GT(found_case, 60);
}

}  // namespace
}  // namespace glyphmend::detail
