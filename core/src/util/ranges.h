// merge_ranges: sorts byte ranges by start and fuses overlapping or touching
// ones, so the result is ascending and any two ranges are separated by at
// least one uncovered byte.
//
// Tested by ranges_test.cpp.
#ifndef GLYPHMEND_UTIL_RANGES_H_
#define GLYPHMEND_UTIL_RANGES_H_

#include <vector>

#include "glyphmend/cured_string.h"

namespace glyphmend::detail {

void merge_ranges(std::vector<Range>& ranges) noexcept;

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_UTIL_RANGES_H_
