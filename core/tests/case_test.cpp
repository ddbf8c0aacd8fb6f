// Case mapping against the Unicode 16.0 data it was generated from.
#include <gtest/gtest.h>

#include "unicode/case.h"

namespace glyphmend::detail {
namespace {

TEST(Case, NamedMappings) {
  const struct { char32_t in, lower, upper; } cases[] = {
      {U'A', U'a', U'A'},
      {U'z', U'z', U'Z'},
      {0x0130, 0x0069, 0x0130},  // capital I with dot: first of "i + U+0307"
      {0x03A3, 0x03C3, 0x03A3},  // sigma, never the final form
      {0x00DF, 0x00DF, 0x0053},  // sharp s uppercases to "SS"
      {0x212A, U'k', 0x212A},    // Kelvin sign
      {0x1E900, 0x1E922, 0x1E900},
      {0x0131, 0x0131, U'I'},
      {0x3042, 0x3042, 0x3042},
      {0xD800, 0xD800, 0xD800},      // not a scalar value: unchanged
      {0x110000, 0x110000, 0x110000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_lower(c.in), c.lower) << std::hex << uint32_t(c.in);
    EXPECT_EQ(to_upper(c.in), c.upper) << std::hex << uint32_t(c.in);
  }
}

TEST(Case, CountsOfMappedCodePoints) {
  int lower = 0, upper = 0;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    lower += to_lower(c) != c;
    upper += to_upper(c) != c;
  }
  EXPECT_EQ(lower, 1434);
  EXPECT_EQ(upper, 1526);
}

}  // namespace
}  // namespace glyphmend::detail
