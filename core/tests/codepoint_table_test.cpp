// The committed codepoint table: its layout invariants, the lookup's edge
// cases, and two whole-domain sweeps of translate() (against a flat expansion
// of the records, and against the builder's own dump of what it meant to
// write).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "codepoint_table.h"
#include "codepoints_constants.h"
#include "glyphmend/options.h"
#include "testing/describe.h"
#include "unicode/case.h"

namespace glyphmend::detail {

// Declared outside the unnamed namespace below, since a declaration inside it would name a
// different variable with internal linkage.
extern const std::size_t CODEPOINT_TABLE_SIZE;

namespace {

using testing::describe;
using testing::hex;

// A record decoded field by field, the slow and obvious way.
struct Record {
  // Both ends are inclusive, and a text record covers a single code point, so start equals end.
  std::uint32_t start;
  std::uint32_t end;
  bool is_string;
  std::uint32_t t;  // code-point records
  // When set, the translation advances with the code point; otherwise the whole range maps to t.
  bool offset;
  std::uint32_t pool_offset, length;  // string records
  // Bit 0 ties the record to retain_diacritics and bit 1 to retain_turkish; the bits from 2 up
  // hold the number of a script option bit.
  std::uint8_t gate;
};

// Decodes the six-byte records of one region. last_index is inclusive, so the region holds
// last_index + 1 records.
std::vector<Record> records(std::uint32_t region_offset, std::int32_t last_index) {
  const auto blob = codepoint_table();
  std::vector<Record> out;
  for (std::int32_t i = 0; i <= last_index; ++i) {
    const std::uint8_t* p = blob.data() + region_offset + 6 * std::size_t(i);
    // The first four bytes form a little-endian word. The top byte is widened before the shift
    // because it would otherwise be shifted into the sign bit of an int.
    const std::uint32_t w = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
    Record r{};
    r.start = w & 0xFFFFF;
    // The low 20 bits are the start in both kinds of record. A nonzero top nibble marks a text;
    // bits 20 to 27 and byte 4 are then read differently.
    r.is_string = (w >> 28) != 0;
    r.gate = p[5];
    if (r.is_string) {
      r.end = r.start;
      // Eleven bits of pool offset: byte 4 is the low part and word bits 20 to 22 the high part,
      // so offsets reach 2047.
      r.pool_offset = p[4] | ((w >> 20) & 7) << 8;
      // Five bits of length, with the highest one apart in bit 27: low bits 0011 with bit 27 set
      // give 3 + 16 = 19.
      r.length = ((w >> 23) & 15) | ((w >> 27) & 1) << 4;
    } else {
      r.t = (w >> 20) & 0x7F;
      r.offset = p[4] & 0x80;
      // Seven bits of extent, so one record covers at most 128 code points.
      r.end = r.start + (p[4] & 0x7F);
    }
    out.push_back(r);
  }
  return out;
}

std::vector<Record> main_records() { return records(kMainRegionOffset, kMainLastIndex); }
std::vector<Record> case_records() { return records(kCaseSensitiveOffset, kCaseSensitiveLastIndex); }

// Recomputes a translation straight from the record, without the search that translate uses, so
// that the two can be compared. An empty result means the code point is left alone, which differs
// from removed().
std::optional<Translation> expected_from(const Record& r, std::uint32_t code, Options o) {
  const std::uint32_t bits = o.bits();
  if ((r.gate & 1) && (bits & option::retain_diacritics)) return std::nullopt;
  if ((r.gate & 2) && (bits & option::retain_turkish)) return std::nullopt;
  // The smallest script bit number is 3, stored as 3 << 2 = 12, so a gate below 12 holds only the
  // two flags. Gate 13, for example, is option bit 3 together with the diacritics flag.
  if (r.gate >= 12 && (bits >> ((r.gate >> 2) & 31) & 1)) return std::nullopt;
  if (r.is_string) {
    const auto* pool = reinterpret_cast<const char*>(codepoint_table().data() + kStringPoolOffset);
    return Translation::text_view(std::string_view(pool + r.pool_offset, r.length));
  }
  // Zero is reserved for removal, so it has to be tested before the offset arithmetic.
  if (r.t == 0) return Translation::removed();
  // U+1D400 gives 0x61, and U+1D419, which lies 25 higher, gives 0x61 + 25 = 0x7A.
  return Translation::code_point(r.t + (r.offset ? code - r.start : 0));
}

// ---------------------------------------------------------------------------
// Layout.

TEST(CodepointTable, SizeAndHeaderAgreeWithTheConstants) {
  const auto blob = codepoint_table();
  EXPECT_EQ(CODEPOINT_TABLE_SIZE, kCodepointTableSize);
  ASSERT_EQ(blob.size(), kCodepointTableSize);
  // The header is three little-endian 16-bit offsets, at 0, 2 and 4, which is why the main region
  // starts at byte 6.
  auto word = [&](std::size_t at) { return std::uint32_t(blob[at] | blob[at + 1] << 8); };
  EXPECT_EQ(word(0), kCaseSensitiveOffset);
  EXPECT_EQ(word(2), kSimilarGroupsOffset);
  EXPECT_EQ(word(4), kStringPoolOffset);
  EXPECT_EQ(kMainRegionOffset, 6u);
  // The regions follow each other without gaps: each offset is the previous one plus six bytes for
  // each of its last index + 1 records.
  EXPECT_EQ(kCaseSensitiveOffset, 6 + 6 * std::uint32_t(kMainLastIndex + 1));
  EXPECT_EQ(kSimilarGroupsOffset, kCaseSensitiveOffset + 6 * std::uint32_t(kCaseSensitiveLastIndex + 1));
  EXPECT_EQ(kSimilarGroupsSize, 73u);
  EXPECT_EQ(kStringPoolOffset, kSimilarGroupsOffset + kSimilarGroupsSize);
}

TEST(CodepointTable, SimilarGroupsRegionHoldsTheTwentyFiveGroups) {
  // The characters of a group are stored in a row, and the last one has its top bit set: 0xEA is
  // 0x6A, j, plus 0x80, and closes the first group of eight.
  const std::uint8_t expected[73] = {
      0x31, 0x69, 0x7C, 0x6C, 0x21, 0x2F, 0x5C, 0xEA,  // 1 i | l ! / \ j
      0x34, 0xF9, 0x6C, 0x37, 0xEA, 0x7A, 0x32, 0xF3, 0x73, 0xFE,  // 4 y; l 7 j; z 2 s; s ~
      0x6F, 0x30, 0x71, 0xA3,                          // o 0 q #
      0x63, 0x3C, 0x28, 0x7B, 0xDB,                    // c < ( { [
      0x5D, 0x29, 0x7D, 0x6A, 0x3E, 0xE4,              // ] ) } j > d
      0x75, 0xF6, 0x73, 0x35, 0xA4, 0x65, 0xB3,        // u v; s 5 $; e 3
      0x34, 0x61, 0x40, 0x5E, 0xDC,                    // 4 a @ ^ \ .
      0x5E, 0xEE, 0x37, 0xF4, 0x36, 0xE2, 0x38, 0xE2, 0x36, 0xE1,  // ^ n; 7 t; 6 b; 8 b; 6 a
      0x2E, 0x2C, 0x60, 0xA7, 0x3A, 0xBB,              // . , ` '; : ;
      0x36, 0xE7, 0x39, 0xE7, 0x39, 0xE5, 0x71, 0xB9, 0x2B, 0xF4, 0x2D, 0xDF};
  const auto region = similar_groups_region();
  // Fatal, because the loop below reads all 73 bytes.
  ASSERT_EQ(region.size(), 73u);
  int groups = 0;
  for (std::size_t i = 0; i < 73; ++i) {
    EXPECT_EQ(region[i], expected[i]) << "byte " << i;
    // Adds 1 for each closing byte, so the sum is the number of groups.
    groups += region[i] >> 7;
  }
  EXPECT_EQ(groups, 25);
}

TEST(CodepointTable, RecordsAreSortedDisjointAndInTheirRegion) {
  for (const bool cased : {false, true}) {
    const auto rs = cased ? case_records() : main_records();
    ASSERT_FALSE(rs.empty());
    // Signed and starting at -1, so that the strict comparison would accept even a first record at
    // 0.
    std::int64_t prev_end = -1;
    for (const Record& r : rs) {
      SCOPED_TRACE(hex(r.start));
      // Strictly above the previous end rules out overlap as well as wrong order. The binary
      // search depends on both, and so does the flat expansion below, where a later record would
      // overwrite an earlier owner.
      EXPECT_GT(std::int64_t(r.start), prev_end);
      prev_end = r.end;
      for (std::uint32_t c = r.start; c <= r.end; ++c) {
        // The two regions share no code point: the case-sensitive one lists only characters that
        // lowercasing changes, the main one only those it leaves alone.
        if (cased) {
          EXPECT_NE(to_lower(c), c) << hex(c) << " is lowercase-stable";
        } else {
          EXPECT_GE(c, 0x80u);
          EXPECT_EQ(to_lower(c), c) << hex(c) << " changes under lowercasing";
        }
      }
    }
  }
}

TEST(CodepointTable, TranslationsAreLowercaseAsciiAndPoolSlicesStayInside) {
  const auto blob = codepoint_table();
  // Printable ASCII without capitals; control characters and DEL are refused as well.
  auto acceptable = [](std::uint32_t ch) { return ch >= 0x20 && ch < 0x7F && !(ch >= 'A' && ch <= 'Z'); };
  for (const bool cased : {false, true}) {
    for (const Record& r : cased ? case_records() : main_records()) {
      SCOPED_TRACE(hex(r.start));
      // Gate bytes: flags plus at most a script option bit of 3..21.
      EXPECT_LT(r.gate, 128);
      if (r.gate >= 12) {
        EXPECT_GE(r.gate >> 2, 3);
        EXPECT_LE(r.gate >> 2, 21);
      }
      if (r.is_string) {
        // A single character fits in a code-point record, so a text has at least two.
        EXPECT_GE(r.length, 2u);
        // Fatal, because the loop below reads the slice from the blob.
        ASSERT_LE(kStringPoolOffset + r.pool_offset + r.length, blob.size());
        for (std::uint32_t i = 0; i < r.length; ++i) {
          EXPECT_TRUE(acceptable(blob[kStringPoolOffset + r.pool_offset + i]));
        }
      } else if (r.t == 0) {
        EXPECT_FALSE(r.offset) << "removal records are not offset-flagged";
      } else {
        // In an offset-flagged range the last code point gives the highest result, and every value
        // up to it must be acceptable, not just the two ends.
        const std::uint32_t top = r.t + (r.offset ? r.end - r.start : 0);
        EXPECT_LE(top, 127u);
        for (std::uint32_t ch = r.t; ch <= top; ++ch) EXPECT_TRUE(acceptable(ch)) << ch;
      }
    }
  }
  const std::string_view pool(reinterpret_cast<const char*>(blob.data() + kStringPoolOffset),
                              blob.size() - kStringPoolOffset);
  EXPECT_EQ(pool.substr(0, 6), ">>><<<");
}

// The region edges that the lookup's binary search must reach.
TEST(CodepointTable, RegionEdges) {
  const auto m = main_records();
  const auto c = case_records();
  EXPECT_EQ(m.front().start, 0x80u);
  EXPECT_EQ(m.back().end, 0xE0020u);
  EXPECT_EQ(c.front().start, 0xD0u);
  EXPECT_EQ(c.back().end, 0x1E921u);
  // Equals kCaseSensitiveLastIndex + 1, so a change in the number of case-sensitive records has to
  // be made here too.
  EXPECT_EQ(c.size(), 67u);
}

// ---------------------------------------------------------------------------
// Lookup edge cases.

struct LookupCase {
  std::uint32_t code;
  std::uint32_t options;
  // Picks translate_case_sensitive when true and translate_main when false.
  bool case_region;
  const char* expected;  // as describe() prints it
};

TEST(Translate, EdgeCases) {
  using namespace option;
  // U+00E7 goes absent under retain_diacritics and also under retain_turkish, so its gate has both
  // low bits set; U+0131 reacts only to retain_turkish. An absent result leaves the character as
  // it is, whereas "removed" deletes it.
  const LookupCase cases[] = {
      // Nothing below U+0080, in either region.
      {0x41, 0, false, "absent"},
      {0x61, 0, false, "absent"},
      {0x7F, 0, false, "absent"},
      {0x41, 0, true, "absent"},
      // A gap between records: U+00C0 is not listed, its lowercase U+00E0 is.
      {0xC0, 0, false, "absent"},
      {0xC0, 0, true, "absent"},
      // Both ends of a range.
      {0xE0, 0, false, "cp U+0061"},
      {0xE5, 0, false, "cp U+0061"},
      // Offset-flagged ranges.
      {0xB2, 0, false, "cp U+0032"},
      {0xB3, 0, false, "cp U+0033"},
      {0xFF3B, 0, false, "cp U+005B"},
      {0xFF41, 0, false, "cp U+0061"},
      {0xFF5A, 0, false, "cp U+007A"},
      {0x1D400, 0, false, "cp U+0061"},
      {0x1D419, 0, false, "cp U+007A"},
      {0x039D, 0, true, "cp U+006E"},
      // Removal records give Removed, not absent.
      {0x200D, 0, false, "removed"},
      {0x0080, 0, false, "removed"},
      {0xE0020, 0, false, "removed"},
      // Texts.
      {0xBC, 0, false, "text \"1/4\""},
      {0x1D159, 0, false, "text \"nullnotehead\""},
      {0x1F19C, 0, false, "text \"2ndscr\""},
      {0xBB, 0, false, "text \">>\""},
      {0xAB, 0, false, "text \"<<\""},
      {0x2122, 0, false, "text \"tm\""},
      {0x044B, 0, false, "text \"bi\""},
      {0x042B, 0, true, "text \"bl\""},
      {0xAC00, 0, false, "text \"jt\""},
      // Gating.
      {0xE7, 0, false, "cp U+0063"},
      {0xE7, retain_diacritics, false, "absent"},
      {0xE7, retain_turkish, false, "absent"},
      {0x131, retain_turkish, false, "absent"},
      {0x131, retain_diacritics, false, "cp U+0069"},
      {0x4E00, 0, false, "cp U+002D"},
      {0x4E00, retain_chinese, false, "absent"},
      {0x0393, 0, true, "cp U+0072"},
      {0x0393, retain_greek, true, "absent"},
      {0x1F600, 0, false, "cp U+006F"},
      {0x1F600, retain_emojis, false, "absent"},
      {0x2800, 0, false, "cp U+0020"},
      {0x2800, retain_braille, false, "absent"},
      {0x0605, retain_arabic, false, "absent"},
      {0xA8FA, retain_devanagari, false, "absent"},
      {0xAC00, retain_korean, false, "absent"},
      {0x0389, retain_diacritics, true, "absent"},
      // The first and last record of each region.
      {0xD0, 0, true, "cp U+0064"},
      {0x1E921, 0, true, "cp U+0061"},
      // Beyond the last records.
      {0xE0021, 0, false, "absent"},
      {0x10FFFF, 0, false, "absent"},
      {0x1E922, 0, true, "absent"},
  };
  for (const LookupCase& c : cases) {
    const Options o{c.options};
    const auto got = c.case_region ? translate_case_sensitive(o, c.code) : translate_main(o, c.code);
    EXPECT_EQ(describe(got), c.expected)
        << hex(c.code) << " options " << c.options << (c.case_region ? " (case-sensitive)" : " (main)");
  }
}

TEST(Translate, TextsViewThePoolWithoutCopying) {
  const auto t = translate_main(Options{}, 0x1D159);
  ASSERT_TRUE(t && t->is_text());
  EXPECT_FALSE(t->owns_text());
  const auto blob = codepoint_table();
  const auto* data = reinterpret_cast<const std::uint8_t*>(t->text().data());
  // Together with the next check this places the whole slice inside the pool, so the view points
  // into the table itself.
  EXPECT_GE(data, blob.data() + kStringPoolOffset);
  EXPECT_LE(data + t->text().size(), blob.data() + blob.size());
}

// ---------------------------------------------------------------------------
// Whole-domain sweeps.

// Option values that exercise every gate: no option, each flag alone, the
// bits no gate names, and the presets.
std::vector<std::uint32_t> sweep_options() {
  std::vector<std::uint32_t> out = {0, option::all, option::pure_homoglyph, 0xFE000000u,
                                    option::retain_capitalization | option::disable_bidi |
                                        option::ascii_only | option::alphanumeric_only};
  // Bits 2 to 22 enclose the script bits 3 to 21 that a gate can name, with one neighbour on each
  // side.
  for (unsigned bit = 2; bit <= 22; ++bit) out.push_back(1u << bit);
  return out;
}

// translate() against a flat expansion of every record, for all code points.
TEST(Translate, MatchesAFlatExpansionOfTheRecords) {
  for (const bool cased : {false, true}) {
    const auto rs = cased ? case_records() : main_records();
    // Holds for each code point the index of its record, or -1 for none, so the expected answer
    // needs no search.
    std::vector<std::int32_t> owner(0x110000, -1);
    for (std::size_t i = 0; i < rs.size(); ++i) {
      for (std::uint32_t c = rs[i].start; c <= rs[i].end; ++c) owner[c] = std::int32_t(i);
    }
    for (const std::uint32_t bits : sweep_options()) {
      const Options o{bits};
      int failures = 0;
      // The limit of ten failures applies to each option value separately, so one bad gate cannot
      // flood the output or hide the others.
      for (std::uint32_t c = 0; c < 0x110000 && failures < 10; ++c) {
        const auto got = cased ? translate_case_sensitive(o, c) : translate_main(o, c);
        const auto want = owner[c] < 0 ? std::nullopt : expected_from(rs[std::size_t(owner[c])], c, o);
        // Comparing the printed forms compares texts by content and keeps absent and removed
        // apart.
        if (describe(got) != describe(want)) {
          ++failures;
          ADD_FAILURE() << hex(c) << " options " << bits << ": got " << describe(got) << ", want "
                        << describe(want);
        }
      }
    }
  }
}

// translate() against what the builder meant to write: it dumps every covered
// code point with its region, translation and gate byte. The same run checks
// that the committed blob equals a fresh build.
TEST(Translate, MatchesTheBuildersDump) {
  // The process id in the name keeps test runs at the same time from writing to one file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("glyphmend_codepoints_" + std::to_string(::getpid()) + ".txt");
  // Changes to the source directory first, because the path of the script is relative to it.
  const std::string command = "cd \"" GLYPHMEND_SOURCE_DIR "\" && node tools/gen_codepoint_table.mjs --check --dump \"" +
                              path.string() + "\" > /dev/null";
  const int status = std::system(command.c_str());
  // A failed command that left no dump skips the test; a failed command that did write one goes on
  // to the assertion below and fails it.
  if (status != 0 && !std::filesystem::exists(path)) GTEST_SKIP() << "node is not available";
  ASSERT_EQ(status, 0) << "the committed table differs from a fresh build";
  std::ifstream in(path);
  std::vector<std::uint8_t> seen_main(0x110000), seen_case(0x110000);
  std::string line;
  std::size_t lines = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string region, code_hex, kind, value;
    int gate = 0;
    // The five fields are separated by white space and read by position, so a removed line needs
    // something in the value column too, or its gate would be read as the value.
    fields >> region >> code_hex >> kind >> value >> gate;
    const auto code = std::uint32_t(std::stoul(code_hex, nullptr, 16));
    const bool cased = region == "case";
    (cased ? seen_case : seen_main)[code] = 1;
    std::string want;
    if (kind == "removed") {
      want = "removed";
    } else if (kind == "cp") {
      want = "cp " + hex(std::uint32_t(std::stoul(value, nullptr, 16)));
    } else {
      std::string text;
      // Texts are dumped as two hex digits per byte, which keeps a space in a text from splitting
      // the field: 3e3e becomes ">>".
      for (std::size_t i = 0; i + 1 < value.size(); i += 2) text += char(std::stoi(value.substr(i, 2), nullptr, 16));
      want = "text \"" + text + "\"";
    }
    const auto got = cased ? translate_case_sensitive(Options{}, code) : translate_main(Options{}, code);
    EXPECT_EQ(describe(got), want) << line;
    // The record's gate byte is honoured: a gated record disappears under its option.
    if (gate >= 12) {
      // Only the script bit is tried here; the two low flags are covered by the flat expansion
      // sweep.
      const Options gated{1u << ((gate >> 2) & 31)};
      EXPECT_FALSE(cased ? translate_case_sensitive(gated, code) : translate_main(gated, code)) << line;
    }
    ++lines;
  }
  std::filesystem::remove(path);
  EXPECT_GT(lines, 0u);
  // The opposite direction: a code point that the dump does not name must have no translation in
  // that region, which exposes a stray record or a range that reaches too far.
  for (std::uint32_t c = 0; c < 0x110000; ++c) {
    if (!seen_main[c]) {
      EXPECT_FALSE(translate_main(Options{}, c)) << hex(c) << " (main)";
    }
    if (!seen_case[c]) {
      EXPECT_FALSE(translate_case_sensitive(Options{}, c)) << hex(c) << " (case-sensitive)";
    }
  }
}

}  // namespace
}  // namespace glyphmend::detail
