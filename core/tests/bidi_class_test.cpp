// The bidi class table: blob invariants, class and bracket lookups, and a
// sweep of every code point against a naive scan of the records.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "bidi/class.h"
#include "bidi_constants.h"
#include "util/embedded.h"

namespace glyphmend::bidi {
namespace {

using detail::BIDI_TABLE;

// Reads two bytes, low byte first. Nothing checks the offset, so callers must keep o + 1 inside
// the table.
std::uint32_t u16(std::size_t o) { return BIDI_TABLE[o] | std::uint32_t(BIDI_TABLE[o + 1]) << 8; }

// Both ends are inclusive, so a single code point has first == last. The class stays a raw byte,
// because an out-of-range value must be representable for the invariant test to catch it.
struct Record {
  std::uint32_t first, last;
  std::uint8_t cls;
};

// Unpacks six bytes: 20 bits of first code point, eight bits of class split across two nibbles,
// then the distance to the last code point. For U+20000..U+2A6DF the low half is 0, the low nibble
// of byte 2 is 2, and the stored distance is 0xA6DF.
Record record(std::size_t i) {
  const std::size_t o = 324 + 6 * i;
  const std::uint32_t first = u16(o) | std::uint32_t(BIDI_TABLE[o + 2] & 0x0F) << 16;
  const std::uint8_t cls = static_cast<std::uint8_t>(BIDI_TABLE[o + 2] >> 4 | (BIDI_TABLE[o + 3] & 0x0F) << 4);
  return {first, first + u16(o + 4), cls};
}

TEST(BidiTable, HeaderAndRecordInvariants) {
  // The layout accounts for the whole size: 4 header bytes + 64 brackets * 5 = 324, then 1229
  // records * 6 = 7374, together 7698. This is an ASSERT because the reads below rely on that
  // size.
  ASSERT_EQ(detail::BIDI_TABLE_SIZE, 7698u);
  EXPECT_EQ(detail::kBidiTableSize, 7698u);
  EXPECT_EQ(u16(0), 324u);
  EXPECT_EQ(u16(2), 1228u);
  EXPECT_EQ(detail::kBidiFirstRecordOffset, 324u);
  EXPECT_EQ(detail::kBidiLastRecordIndex, 1228u);
  EXPECT_EQ(detail::kBidiBracketCount, 64u);
  std::size_t points = 0, singles = 0;
  std::size_t per_class[kClassCount] = {};
  // 1228 is the last index, not the count, hence <=.
  for (std::size_t i = 0; i <= 1228; ++i) {
    const Record r = record(i);
    // Must stop the test on failure, since the class indexes per_class further down.
    ASSERT_LT(r.cls, kClassCount) << "record " << i;
    EXPECT_EQ(BIDI_TABLE[324 + 6 * i + 3] >> 4, 0) << "reserved bits of record " << i;
    if (i > 0) {
      // Strictly greater means sorted and disjoint; a record may still start right after the
      // previous one ends. The sweep in the next test depends on this order.
      ASSERT_GT(r.first, record(i - 1).last) << "record " << i << " overlaps or is unsorted";
    }
    points += r.last - r.first + 1;
    singles += r.first == r.last;
    ++per_class[r.cls];
  }
  EXPECT_EQ(points, 153264u);
  EXPECT_EQ(singles, 273u);
  EXPECT_EQ(per_class[static_cast<int>(Class::L)], 772u);
  EXPECT_EQ(per_class[static_cast<int>(Class::ON)], 198u);
  EXPECT_EQ(per_class[static_cast<int>(Class::BN)], 28u);
  // Bracket records are sorted by opening bracket.
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    const std::size_t o = 4 + 5 * i;
    // The opening bracket is 16 bits, starting in the high nibble of byte 2. For U+0028 that
    // nibble is 8, the low nibble of byte 3 is 2 and byte 4 is 0.
    const std::uint32_t open = (BIDI_TABLE[o + 2] >> 4) | (BIDI_TABLE[o + 3] & 0x0F) << 4 | BIDI_TABLE[o + 4] << 8;
    EXPECT_GT(open, previous) << "bracket record " << i;
    previous = open;
  }
}

TEST(BidiTable, EveryCodePointMatchesANaiveScan) {
  // Code points and records both ascend, so this index moves forward and never has to restart.
  std::size_t next = 0;
  for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
    while (next <= 1228 && record(next).last < c) ++next;
    // The scan stops at the first record ending at or after c, which may begin beyond c: that is a
    // gap, so kNotListed. The bound is tested first because next reaches 1229 after the last
    // record.
    const std::uint8_t expected = next <= 1228 && record(next).first <= c ? record(next).cls : kNotListed;
    ASSERT_EQ(class_of(c), expected) << std::hex << "U+" << c;
  }
  EXPECT_EQ(class_of(0x110000), kNotListed);
  // The cached lookup agrees, in order and in a scattered order.
  ClassCache cached;
  for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) ASSERT_EQ(cached(c), class_of(c)) << std::hex << "U+" << c;
  // Reuses the cache left by the ascending loop. The generator starts at 0, then 12345, and relies
  // on unsigned wraparound, so the sequence is the same on each run.
  for (std::uint32_t i = 0, c = 0; i < 200000; ++i, c = (c * 1103515245u + 12345u) % 0x110000u)
    ASSERT_EQ(cached(c), class_of(c)) << std::hex << "U+" << c;
  EXPECT_EQ(class_of(0xFFFFFFFF), kNotListed);
}

TEST(BidiTable, ClassLookupEdgeCases) {
  struct Case {
    std::uint32_t code;
    std::uint8_t expected;
  };
  // Gives the raw byte that class_of returns, so one column can hold both classes and kNotListed.
  const auto v = [](Class k) { return static_cast<std::uint8_t>(k); };
  const Case cases[] = {
      // Strong, numbers, whitespace and separators.
      {0x0041, v(Class::L)}, {0x05D0, v(Class::R)}, {0x0627, v(Class::AL)}, {0x0660, v(Class::AN)},
      {0x06F0, v(Class::EN)}, {0x0020, v(Class::WS)}, {0x000A, v(Class::B)}, {0x0009, v(Class::S)},
      {0x00A0, v(Class::CS)}, {0x200B, v(Class::BN)}, {0xFEFF, v(Class::BN)}, {0x1F600, v(Class::ON)},
      {0x4E00, v(Class::L)}, {0x000B, v(Class::S)}, {0x000C, v(Class::WS)}, {0x000D, v(Class::B)},
      {0x001C, v(Class::B)}, {0x001F, v(Class::S)}, {0x0085, v(Class::B)}, {0x2028, v(Class::WS)},
      {0x2029, v(Class::B)}, {0x200E, v(Class::L)}, {0x200F, v(Class::R)}, {0x3000, v(Class::WS)},
      {0x0000, v(Class::BN)}, {0x0008, v(Class::BN)}, {0x0039, v(Class::EN)},
      // Explicit formatting characters.
      {0x202A, v(Class::LRE)}, {0x202B, v(Class::RLE)}, {0x202C, v(Class::PDF)}, {0x202D, v(Class::LRO)},
      {0x202E, v(Class::RLO)}, {0x2066, v(Class::LRI)}, {0x2067, v(Class::RLI)}, {0x2068, v(Class::FSI)},
      {0x2069, v(Class::PDI)},
      // Not listed: a nonspacing mark, private use, a variation selector, unassigned.
      {0x0300, kNotListed}, {0xE000, kNotListed}, {0xE0100, kNotListed}, {0x0378, kNotListed},
      {0x10FFFF, kNotListed}, {0xD800, kNotListed}, {0xEFFFE, kNotListed},
      // Unassigned but listed as BN; U+E0001 is assigned.
      {0xFDD0, v(Class::BN)}, {0xFFFF, v(Class::BN)}, {0xE0000, v(Class::BN)}, {0xE0001, v(Class::BN)},
      {0x2065, v(Class::BN)}, {0xDFFFF, v(Class::BN)}, {0xE00FF, v(Class::BN)},
      // The longest record, both ends and just past it.
      {0x20000, v(Class::L)}, {0x2A6DF, v(Class::L)}, {0x2A6E0, kNotListed},
  };
  for (const Case& c : cases) EXPECT_EQ(class_of(c.code), c.expected) << std::hex << "U+" << c.code;
}

TEST(BidiTable, BracketLookup) {
  using K = BracketKind;
  struct Case {
    std::uint32_t code;
    std::optional<Bracket> expected;
  };
  // The key is the opener that both halves of a pair share, after canonical mapping: U+2329 and
  // U+3008 both yield 0x3008, so either closer matches either opener. U+10028 shares its low 16
  // bits with the parenthesis and must not be found.
  const Case cases[] = {
      {0x0028, Bracket{K::Opening, 0x0028}}, {0x0029, Bracket{K::Closing, 0x0028}},
      {0x005B, Bracket{K::Opening, 0x005B}}, {0x005D, Bracket{K::Closing, 0x005B}},
      {0x2329, Bracket{K::Opening, 0x3008}}, {0x232A, Bracket{K::Closing, 0x3008}},
      {0x3008, Bracket{K::Opening, 0x3008}}, {0x3009, Bracket{K::Closing, 0x3008}},
      {0x230A, Bracket{K::Opening, 0x230A}}, {0x230B, Bracket{K::Closing, 0x230A}},
      // U+298D..U+2990 encloses U+298E..U+298F.
      {0x298D, Bracket{K::Opening, 0x298D}}, {0x298E, Bracket{K::Closing, 0x298F}},
      {0x298F, Bracket{K::Opening, 0x298F}}, {0x2990, Bracket{K::Closing, 0x298D}},
      {0xFF5B, Bracket{K::Opening, 0xFF5B}}, {0xFF5D, Bracket{K::Closing, 0xFF5B}},
      {0xFF62, Bracket{K::Opening, 0xFF62}}, {0xFF63, Bracket{K::Closing, 0xFF62}},
      {0x0041, std::nullopt}, {0x2300, std::nullopt}, {0x0027, std::nullopt}, {0x005C, std::nullopt},
      {0xFF64, std::nullopt}, {0x10028, std::nullopt}, {0xFFFFFFFF, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(lookup_bracket(c.code), c.expected) << std::hex << "U+" << c.code;

  // Every code point: exactly 64 openers and 64 closers, each closer's key an opener.
  int openers = 0, closers = 0;
  for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
    const auto b = lookup_bracket(c);
    if (!b) continue;
    if (b->kind == K::Opening) {
      ++openers;
    } else {
      ++closers;
      // Looks the key up again. For U+232A the key is U+3008, the opener of a different record, so
      // this also covers mapped keys.
      const auto key = lookup_bracket(b->key);
      ASSERT_TRUE(key && key->kind == K::Opening) << std::hex << "U+" << c;
    }
    // Bracket pairing considers characters whose class is ON, so a bracket listed under another
    // class would never pair.
    EXPECT_EQ(class_of(c), static_cast<std::uint8_t>(Class::ON)) << std::hex << "U+" << c;
  }
  EXPECT_EQ(openers, 64);
  EXPECT_EQ(closers, 64);
}

}  // namespace
}  // namespace glyphmend::bidi
