// merge_ranges: sorting by start, merging overlapping and touching ranges.
#include <gtest/gtest.h>

#include <vector>

#include "util/ranges.h"

namespace glyphmend::detail {
namespace {

struct Case {
  std::vector<Range> in;
  std::vector<Range> out;
};

TEST(MergeRanges, Cases) {
  const Case cases[] = {
      {{}, {}},
      {{{3, 5}}, {{3, 5}}},
      {{{5, 8}, {0, 2}, {1, 3}, {8, 9}}, {{0, 3}, {5, 9}}},
      {{{0, 2}, {2, 4}}, {{0, 4}}},          // touching
      {{{0, 2}, {3, 4}}, {{0, 2}, {3, 4}}},  // one byte apart
      {{{0, 10}, {2, 3}, {4, 5}}, {{0, 10}}},  // contained
      {{{4, 6}, {4, 9}, {4, 5}}, {{4, 9}}},    // equal starts
      {{{7, 9}, {0, 1}, {3, 4}}, {{0, 1}, {3, 4}, {7, 9}}},
  };
  for (const Case& c : cases) {
    std::vector<Range> r = c.in;
    merge_ranges(r);
    EXPECT_EQ(r, c.out);
  }
}

TEST(MergeRanges, SingleRangeIsLeftAlone) {
  // Fewer than two ranges: not even normalised.
  std::vector<Range> r = {{5, 2}};
  merge_ranges(r);
  EXPECT_EQ(r, (std::vector<Range>{{5, 2}}));
}

}  // namespace
}  // namespace glyphmend::detail
