// merge_ranges (see ranges.h). A stable sort on the start alone keeps ranges
// with equal starts in their given order; the fold then only ever extends the
// current range's end, so the order of equal starts cannot change the result.
//
// Tested by ranges_test.cpp.
#include "util/ranges.h"

#include <algorithm>

namespace glyphmend::detail {

void merge_ranges(std::vector<Range>& ranges) noexcept {
  if (ranges.size() < 2) return;
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const Range& a, const Range& b) { return a.start < b.start; });
  std::size_t current = 0;
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].start <= ranges[current].end) {
      ranges[current].end = std::max(ranges[current].end, ranges[i].end);
    } else {
      ranges[++current] = ranges[i];
    }
  }
  ranges.resize(current + 1);
}

}  // namespace glyphmend::detail
