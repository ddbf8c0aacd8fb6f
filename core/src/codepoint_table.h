// The codepoint table (CODEPOINT_TABLE): lookup of a code point's translation.
// The blob is built by tools/gen_codepoint_table.mjs from data/ and embedded
// from core/data/codepoints.bin; its layout is described in
// codepoint_table.cpp, beside the lookup. The region offsets and last indexes
// come from core/data/codepoints_constants.h, generated with the blob.
//
// Tested by codepoint_table_test.cpp.
#ifndef GLYPHMEND_CODEPOINT_TABLE_H_
#define GLYPHMEND_CODEPOINT_TABLE_H_

#include <cstdint>
#include <optional>
#include <span>

#include "glyphmend/options.h"
#include "glyphmend/translation.h"

namespace glyphmend::detail {

// The whole embedded blob.
std::span<const std::uint8_t> codepoint_table() noexcept;

// The similar-groups region: one byte per group member, bits 0..6 the ASCII
// code, bit 7 set on the last member of each group.
std::span<const std::uint8_t> similar_groups_region() noexcept;

// Searches the region whose first record is at blob offset `region_offset` and
// whose last record has index `last_index`. Absent when no record covers the
// code point or the covering record is gated off by `options`.
// Allocates nothing: a Text translation views the blob's string pool.
std::optional<Translation> translate(Options options, std::uint32_t code,
                                     std::uint32_t region_offset, std::int32_t last_index) noexcept;

// Convenience wrappers over translate() for the two regions.
std::optional<Translation> translate_case_sensitive(Options options, std::uint32_t code) noexcept;
std::optional<Translation> translate_main(Options options, std::uint32_t code) noexcept;

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_CODEPOINT_TABLE_H_
