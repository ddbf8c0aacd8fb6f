// Case mapping over the generated run tables (see case.h).
//
// ASCII is answered without a search; everything else is one binary search
// over a few hundred runs. Tested by case_test.cpp.
#include "unicode/case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace glyphmend::detail {
namespace {

struct CaseRun {
  std::uint32_t first;
  std::uint16_t count;
  std::uint8_t stride;
  std::int32_t delta;
};

#include "case_tables.inc"

template <std::size_t N>
char32_t map_through(const CaseRun (&runs)[N], char32_t c) noexcept {
  const auto* it = std::upper_bound(std::begin(runs), std::end(runs), std::uint32_t(c),
                                    [](std::uint32_t v, const CaseRun& r) { return v < r.first; });
  if (it == std::begin(runs)) return c;
  const CaseRun& r = *std::prev(it);
  const std::uint32_t off = std::uint32_t(c) - r.first;
  if (off % r.stride != 0 || off / r.stride >= r.count) return c;
  return char32_t(std::int64_t(c) + r.delta);
}

}  // namespace

char32_t to_lower(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return map_through(kLowerRuns, c);
}

char32_t to_upper(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  return map_through(kUpperRuns, c);
}

}  // namespace glyphmend::detail
