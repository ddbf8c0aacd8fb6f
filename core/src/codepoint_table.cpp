// The codepoint table lookup, translate(), reading CODEPOINT_TABLE in place.
//
// Blob layout (built by tools/gen_codepoint_table.mjs from data/; all offsets
// from the start of the blob, 16-bit words little-endian; the region starts,
// last indexes and sizes are the generated constants in
// codepoints_constants.h):
//
//   0  u16  start of the case-sensitive region (= end of the main region)
//   2  u16  start of the similar-groups region (= end of the case-sensitive one)
//   4  u16  start of the string pool (= end of the similar groups)
//   6       main region: 6-byte records, sorted, disjoint; only code points
//           from U+0080 up that lowercasing leaves unchanged
//   ...     case-sensitive region: the same records, only code points that
//           lowercasing changes (looked up unchanged, before lowercasing)
//   ...     similar-character groups: one byte per member, bits 0..6 the ASCII
//           code, bit 7 on each group's last member (read by the matcher)
//   ...     string pool to the end of the blob: ASCII texts as overlapping
//           slices, so no text is stored twice
//
// Record: W = bytes 0..3 as a little-endian u32; byte 4; byte 5 = gate.
//   Code-point record (W bits 28..31 zero, i.e. byte 3 <= 15):
//     W 0..19 start, W 20..26 translation T (0 = removed), byte 4 bits 0..6
//     range length L (covers start..start+L), byte 4 bit 7 offset flag (x
//     translates to T + (x - start) instead of T).
//   String record (byte 3 > 15): covers exactly `start` (W 0..19); pool
//     offset = byte 4 | (W 20..22) << 8 (11 bits); text length = W 23..27
//     (5 bits).
//   Gate byte: bit 0 diacritic (ignored under retainDiacritics), bit 1
//     Turkish (ignored under retainTurkish); a byte of 12 or more also names
//     the script option bit (gate >> 2) & 31 that turns the record off.
//
// Six bytes per record keep a whole range (up to 128 code points, such as the
// mathematical bold a..z) in one record; a two-level index would make lookups
// O(1) but cost far more than the table itself. translate() is the plain
// binary search over a region (~14 probes over ~10k records). The two
// wrappers the character cure calls, translate_main() and
// translate_case_sensitive(), narrow the same search with a page index
// generated with the table (codepoints_index.h, about 2.5 KB: the number of
// records starting below each 256-code-point page of planes 0 to 2), so only
// the records starting in the code point's page are probed: one probe for
// most pages. index_test.cpp checks that both give translate()'s result for
// every code point. Nothing is decoded or indexed at start-up.
//
// Tested by codepoint_table_test.cpp.
#include "codepoint_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codepoints_constants.h"
#include "codepoints_index.h"
#include "util/check.h"
#include "util/embedded.h"

namespace glyphmend::detail {
namespace {

constexpr std::size_t kRecordSize = 6;

// The constants must describe one consistent layout.
static_assert(kMainRegionOffset == 6);
static_assert(kCaseSensitiveOffset == kMainRegionOffset + kRecordSize * (std::size_t(kMainLastIndex) + 1));
static_assert(kSimilarGroupsOffset ==
              kCaseSensitiveOffset + kRecordSize * (std::size_t(kCaseSensitiveLastIndex) + 1));
static_assert(kSimilarGroupsSize == 73);
static_assert(kStringPoolOffset == kSimilarGroupsOffset + kSimilarGroupsSize);
static_assert(kStringPoolOffset <= kCodepointTableSize && kCodepointTableSize <= 0xFFFF);
// Pool offsets are 11 bits and lengths 5 bits, so every slice must fit.
static_assert(kCodepointTableSize - kStringPoolOffset <= 2047 + 31);
// The page indexes were generated with this table.
static_assert(kCodepointIndexTableSize == kCodepointTableSize);
static_assert(kCodepointIndexMainRecords == kMainLastIndex + 1);
static_assert(kCodepointIndexCaseSensitiveRecords == kCaseSensitiveLastIndex + 1);

inline std::uint32_t load_u32(const std::uint8_t* p) noexcept {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// True when `gate` turns its record off under `bits`.
inline bool gated_off(std::uint8_t gate, std::uint32_t bits) noexcept {
  if ((gate & 1) && (bits & (1u << 2))) return true;    // retainDiacritics
  if ((gate & 2) && (bits & (1u << 22))) return true;   // retainTurkish
  return gate >= 12 && ((bits >> ((gate >> 2) & 31)) & 1);
}

}  // namespace

std::span<const std::uint8_t> codepoint_table() noexcept {
  GLYPHMEND_CHECK(CODEPOINT_TABLE_SIZE == kCodepointTableSize);
  return {CODEPOINT_TABLE, kCodepointTableSize};
}

std::span<const std::uint8_t> similar_groups_region() noexcept {
  return codepoint_table().subspan(kSimilarGroupsOffset, kSimilarGroupsSize);
}

namespace {

// The translation of `code` by the record `rec` that covers it.
inline std::optional<Translation> record_translation(const std::uint8_t* rec, std::uint32_t code,
                                                     Options options) noexcept {
  // Ranges are disjoint, so a gated-off record means absent without
  // searching further.
  if (gated_off(rec[5], options.bits())) return std::nullopt;
  const std::uint32_t w = load_u32(rec);
  if (rec[3] <= 15) {
    const std::uint32_t t = (w >> 20) & 0x7F;
    if (t == 0) return Translation::removed();
    return Translation::code_point(char32_t(t + ((rec[4] & 0x80) ? code - (w & 0xFFFFF) : 0)));
  }
  const std::uint32_t offset = std::uint32_t(rec[4]) | ((w >> 20) & 7) << 8;
  const std::uint32_t length = (w >> 23) & 31;
  GLYPHMEND_CHECK(kStringPoolOffset + offset + length <= kCodepointTableSize);
  return Translation::text_view(
      std::string_view(reinterpret_cast<const char*>(CODEPOINT_TABLE + kStringPoolOffset + offset), length));
}

inline std::uint32_t record_start(const std::uint8_t* rec) noexcept { return load_u32(rec) & 0xFFFFF; }

inline std::uint32_t record_end(const std::uint8_t* rec) noexcept {
  const std::uint32_t start = record_start(rec);
  return rec[3] > 15 ? start : start + (rec[4] & 0x7F);
}

// translate() narrowed by a page index (codepoints_index.h): the number of
// records starting at or before `code` lies in [index[page], index[page + 1]]
// (past the index: [its last entry, records]); a binary search finds it, and
// the record before that number is the only one that can cover `code`.
template <std::size_t P>
std::optional<Translation> translate_indexed(Options options, std::uint32_t code, std::uint32_t region_offset,
                                             std::int32_t records, const std::uint16_t (&index)[P]) noexcept {
  const std::uint8_t* region = CODEPOINT_TABLE + region_offset;
  const std::size_t page = code >> kCodepointPageBits;
  std::size_t lo = page + 1 < P ? index[page] : index[P - 1];
  std::size_t hi = page + 1 < P ? index[page + 1] : std::size_t(records);
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (record_start(region + kRecordSize * mid) <= code) lo = mid + 1; else hi = mid;
  }
  if (lo == 0) return std::nullopt;
  const std::uint8_t* rec = region + kRecordSize * (lo - 1);
  if (code > record_end(rec)) return std::nullopt;
  return record_translation(rec, code, options);
}

}  // namespace

std::optional<Translation> translate(Options options, std::uint32_t code, std::uint32_t region_offset,
                                     std::int32_t last_index) noexcept {
  // Records read below must lie inside the blob; with the generated constants
  // this always holds, so a failure means a caller passed a bad region.
  GLYPHMEND_CHECK(last_index < 0 ||
                  std::size_t(region_offset) + kRecordSize * (std::size_t(last_index) + 1) <= kCodepointTableSize);
  const std::uint8_t* region = CODEPOINT_TABLE + region_offset;
  std::int32_t lo = 0;
  std::int32_t hi = last_index;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const std::uint8_t* rec = region + kRecordSize * std::size_t(mid);
    if (code < record_start(rec)) {
      hi = mid - 1;
      continue;
    }
    if (code > record_end(rec)) {
      lo = mid + 1;
      continue;
    }
    return record_translation(rec, code, options);
  }
  return std::nullopt;
}

std::optional<Translation> translate_case_sensitive(Options options, std::uint32_t code) noexcept {
  return translate_indexed(options, code, kCaseSensitiveOffset, kCaseSensitiveLastIndex + 1,
                           kCaseSensitivePageIndex);
}

std::optional<Translation> translate_main(Options options, std::uint32_t code) noexcept {
  return translate_indexed(options, code, kMainRegionOffset, kMainLastIndex + 1, kMainPageIndex);
}

}  // namespace glyphmend::detail
