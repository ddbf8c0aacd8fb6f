// Case mapping over the generated run tables (see case.h).
//
// ASCII is answered without a search; everything else is a binary search
// over the few runs that start in the code point's 256-code-point page, found
// through a generated page index (about 1 KB per direction), instead of over
// all few hundred runs (index_test.cpp checks every code point against a
// scan of all runs).
//
// Tested by case_test.cpp and index_test.cpp.
#include "unicode/case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "unicode/case_runs.h"

namespace glyphmend::detail {
namespace {

// The run that can map c is the last one starting at or before c. The page
// index bounds how many runs start at or before c to [index[page],
// index[page + 1]] (past the index: [last entry, N]), so the search only
// looks at the runs starting in c's page, usually none or one.
template <std::size_t N, std::size_t P>
char32_t map_through(const CaseRun (&runs)[N], const std::uint16_t (&index)[P], char32_t c) noexcept {
  const std::size_t page = std::size_t(c) >> kCasePageBits;
  const CaseRun* lo = runs + (page + 1 < P ? index[page] : index[P - 1]);
  const CaseRun* hi = page + 1 < P ? runs + index[page + 1] : std::end(runs);
  const CaseRun* it = std::upper_bound(lo, hi, std::uint32_t(c),
                                       [](std::uint32_t v, const CaseRun& r) { return v < r.first; });
  if (it == std::begin(runs)) return c;
  const CaseRun& r = *std::prev(it);
  const std::uint32_t off = std::uint32_t(c) - r.first;
  // Strides are 1 or 2 (checked below), so no division is needed.
  const unsigned shift = r.stride - 1u;
  if ((off & shift) != 0 || (off >> shift) >= r.count) return c;
  return char32_t(std::int64_t(c) + r.delta);
}

template <std::size_t N>
constexpr bool strides_are_one_or_two(const CaseRun (&runs)[N]) {
  for (const CaseRun& r : runs) {
    if (r.stride != 1 && r.stride != 2) return false;
  }
  return true;
}
static_assert(strides_are_one_or_two(kLowerRuns) && strides_are_one_or_two(kUpperRuns));

}  // namespace

char32_t to_lower(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return map_through(kLowerRuns, kLowerRunsPageIndex, c);
}

char32_t to_upper(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  return map_through(kUpperRuns, kUpperRunsPageIndex, c);
}

}  // namespace glyphmend::detail
