// A slow, obviously correct matcher for differential tests; never used by
// the library.
//
// It is the matching algorithm written out literally: the haystack iterator
// keeps its full record and the restart point saves a read index into it;
// tier 2 walks the 73 bytes of the groups region with two flags; tier 3 runs
// the letter's expression, as written, anchored at every position it is asked
// about. No table, no first-byte filter, no memo.
#ifndef GLYPHMEND_TESTING_REFERENCE_MATCHER_H_
#define GLYPHMEND_TESTING_REFERENCE_MATCHER_H_

#include <optional>
#include <string_view>
#include <vector>

#include "glyphmend/cured_string.h"

namespace glyphmend::testing {

// Tier 2 by the plain walk of the groups region.
bool reference_similar(char32_t lh, char32_t lp);

// Every range the literal algorithm yields, in order.
std::vector<Range> reference_matches(std::string_view haystack, std::string_view pattern);

}  // namespace glyphmend::testing

#endif  // GLYPHMEND_TESTING_REFERENCE_MATCHER_H_
