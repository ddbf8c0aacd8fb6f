// The string cure driver: admission filter, whitespace, both paths, visual
// order through the character cure, invalid UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "glyphmend/cured_string.h"
#include "glyphmend/translation.h"
#include "util/utf8.h"

namespace glyphmend {
namespace {

constexpr std::uint32_t kNoBidi = option::disable_bidi;
constexpr std::uint32_t kHebrew = option::retain_hebrew;
constexpr std::uint32_t kRtl = option::retain_hebrew | option::retain_arabic;

std::string u8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) detail::append_utf8(out, c);
  return out;
}

std::string cured(std::string_view text, std::uint32_t options) {
  auto r = cure(text, Options{options});
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : std::string(message(r.error())));
  return r.ok() ? r.value().str() : std::string("<error>");
}

std::string escaped(const std::string& s) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  char buf[16];
  while (p < end) {
    const auto d = detail::decode(p, end);
    if (d.code >= 0x20 && d.code < 0x7F) {
      out.push_back(static_cast<char>(d.code));
    } else {
      std::snprintf(buf, sizeof buf, "<U+%04X>", static_cast<unsigned>(d.code));
      out += buf;
    }
    p += d.len;
  }
  return out;
}

struct Case {
  const char* name;
  std::u32string input;
  std::uint32_t options;
  std::u32string expected;
};

template <std::size_t N>
void run_cases(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    const std::string actual = cured(u8(c.input), c.options);
    EXPECT_EQ(escaped(actual), escaped(u8(c.expected))) << c.name;
  }
}

TEST(Cure, DriverCases) {
  const Case cases[] = {
      {"empty, bidi", U"", 0, U""},
      {"empty, no bidi", U"", kNoBidi, U""},
      {"tab dropped, bidi", U"a\tb", 0, U"ab"},
      {"tab dropped, no bidi", U"a\tb", kNoBidi, U"ab"},
      {"ideographic space, bidi", U"a\u3000b", 0, U"a b"},
      {"ideographic space, no bidi", U"a\u3000b", kNoBidi, U"a b"},
      {"combining mark dropped, bidi", U"a\u0300", 0, U"a"},
      {"combining mark dropped, no bidi", U"a\u0300", kNoBidi, U"a"},
      {"private use dropped, bidi", U"a\uE000", 0, U"a"},
      {"private use dropped, no bidi", U"a\uE000", kNoBidi, U"a"},
      {"Hebrew reversed", U"\u05D0\u05D1\u05D2", kHebrew, U"\u05D2\u05D1\u05D0"},
      {"Hebrew unchanged without bidi", U"\u05D0\u05D1\u05D2", kHebrew | kNoBidi, U"\u05D0\u05D1\u05D2"},
      {"Hebrew run in a left-to-right paragraph", U"abc \u05D0\u05D1", kHebrew, U"abc \u05D1\u05D0"},
      {"number keeps its order", U"\u05D0\u05D1 12", kHebrew, U"12 \u05D1\u05D0"},
      {"line feed ends a right-to-left paragraph", U"\u05D0\u05D1\n", kHebrew, U"\n\u05D1\u05D0"},
      {"override stays in the bidi path", U"a\u202Ebc", 0, U"a\u202Ecb"},
      {"override skipped without bidi", U"a\u202Ebc", kNoBidi, U"abc"},
      {"everything dropped", U"\u0001\uE000", 0, U""},
      {"everything dropped, no bidi", U"\u0001\uE000", kNoBidi, U""},
      {"form feed bypasses the cure without bidi", U"a\fb", kNoBidi | option::alphanumeric_only, U"a\fb"},
      {"form feed is cured with bidi", U"a\fb", option::alphanumeric_only, U"ab"},
      // More of the admission filter.
      {"line breaks kept", U"a\n\v\r", 0, U"a\n\v\r"},
      {"C0 controls and DEL dropped", U"\u0001\u0008\u000E\u001F\u007Fa", kNoBidi, U"a"},
      {"information separators dropped", U"a\u001C\u001Db", 0, U"ab"},
      {"supplementary private use dropped", U"a\U000F0000\U0010FFFD", 0, U"a"},
      {"variation selector dropped", U"a\U000E0100", 0, U"a"},
      {"unassigned dropped", U"a\u0378", kNoBidi, U"a"},
      {"line separator becomes a space", U"a\u2028b", kNoBidi, U"a b"},
      {"marks and isolates skipped without bidi", U"a\u200E\u200F\u2066\u2069\u202Ab", kNoBidi, U"ab"},
      {"marks kept with bidi", U"a\u200Eb", 0, U"a\u200Eb"},
      {"no trimming", U"  a  ", 0, U"  a  "},
      {"ascii_only drops the override", U"a\u202Ebc", option::ascii_only, U"acb"},
  };
  run_cases(cases);
}

// Reordering as it reaches the output (retained Hebrew and Arabic letters).
TEST(Cure, VisualOrderCases) {
  const Case cases[] = {
      {"brackets take R, not mirrored", U"\u05D0(a)", kRtl, U")a(\u05D0"},
      {"plus between numbers", U"\u05D01+2", kRtl, U"1+2\u05D0"},
      {"digits after Arabic letter", U"\u062712", kRtl, U"12\u0627"},
      {"dollar joins the number", U"\u05D0$1", kRtl, U"$1\u05D0"},
      {"comma between letters", U"\u05D0a,b", kRtl, U"a,b\u05D0"},
      // U+2990 closes U+298D, so the pair resolves like parentheses and comes
      // out reversed but unmirrored; the table then cures each bracket by
      // shape (U+2990 to "]", U+298D to "[").
      {"enclosing bracket pair", U"\u05D0\u298Da\u2990", kRtl, U"]a[\u05D0"},
      {"trailing space after RLE", U"a\u202B\u05D0 ", kRtl, U"a\u202B\u05D0 "},
      {"isolate", U"a\u2067b\u2069d", kRtl, U"a\u2067b\u2069d"},
      {"separator and embeddings", U"a\u202Ax\u000B\u202By", kRtl, U"a\u202Ax\u000B\u202By"},
      {"two paragraphs", U"\u05D0\u05D1\na \u05D2", kRtl, U"\n\u05D1\u05D0a \u05D2"},
  };
  run_cases(cases);

  // Whatever the character cure makes of a letter, it comes out in visual order.
  std::string expected = "ab ";
  expected += cure_char(0x05D1, Options{});
  expected += cure_char(0x05D0, Options{});
  EXPECT_EQ(cured(u8(U"ab \u05D0\u05D1"), 0), expected);
}

TEST(Cure, InvalidUtf8IsReadAsReplacementCharacters) {
  // Each maximal subpart is one U+FFFD, cured like a valid U+FFFD.
  const std::string fffd = cured("\xEF\xBF\xBD", 0);
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"a\xFF" "b", "a" + fffd + "b"},
      {"a\xE2\x80", "a" + fffd},           // truncated at the end
      {"\xF0\x9F", fffd},                   // truncated four-byte sequence
      {"\xED\xA0\x80", fffd + fffd + fffd},  // an encoded surrogate
      {"\xC0\xAF", fffd + fffd},
      {std::string("a\0b", 3), "ab"},       // NUL is a dropped control
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cured(c.input, 0), c.expected) << escaped(c.input);
    EXPECT_EQ(cured(c.input, kNoBidi), c.expected) << escaped(c.input);
  }
}

// Without explicit formatting characters and form feeds, both paths cure the
// same code points; only their order differs.
TEST(Cure, BothPathsCureTheSameCodePoints) {
  const std::u32string pool = U"aZ1 .,(-)[]$%+\n\u05D0\u05D1\u0627\u0628\u0660\u0661\u06F1\u3000\u00A0\u0300\u4E00"
                              U"\U0001D525\u0394\u200B\uFEFF\u2029\u00E9";
  std::mt19937 rng(20261220);
  for (int trial = 0; trial < 2000; ++trial) {
    std::u32string input;
    const int n = static_cast<int>(rng() % 24);
    for (int i = 0; i < n; ++i) input.push_back(pool[rng() % pool.size()]);
    for (std::uint32_t options : {0u, kRtl, static_cast<std::uint32_t>(option::alphanumeric_only)}) {
      std::string a = cured(u8(input), options);
      std::string b = cured(u8(input), options | kNoBidi);
      ASSERT_TRUE(detail::is_valid_utf8(a));
      std::u32string ca, cb;
      for (std::size_t i = 0; i < a.size(); i += detail::decode(a, i).len) ca.push_back(detail::decode(a, i).code);
      for (std::size_t i = 0; i < b.size(); i += detail::decode(b, i).len) cb.push_back(detail::decode(b, i).code);
      std::sort(ca.begin(), ca.end());
      std::sort(cb.begin(), cb.end());
      ASSERT_EQ(ca, cb) << "seed 20261220, trial " << trial << ": " << escaped(u8(input));
    }
  }
}

TEST(Cure, ArbitraryBytesNeverFail) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string input;
    const int n = static_cast<int>(rng() % 32);
    for (int i = 0; i < n; ++i) {
      // Favour bytes that start or continue bidi-relevant sequences.
      const unsigned pick = rng() % 4;
      input.push_back(static_cast<char>(pick == 0 ? 0xE2 : pick == 1 ? 0x80 + rng() % 0x40 : rng() % 256));
    }
    for (std::uint32_t options : {0u, kNoBidi, kRtl}) {
      auto r = cure(input, Options{options});
      ASSERT_TRUE(r.ok()) << "seed 7, trial " << trial;
      ASSERT_TRUE(detail::is_valid_utf8(r.value().str())) << "seed 7, trial " << trial;
    }
  }
}

}  // namespace
}  // namespace glyphmend

namespace glyphmend {
namespace {

// The driver's ASCII fast path must agree with the character cure.
TEST(Cure, AsciiFastPathAgreesWithTheCharacterCure) {
  const std::uint32_t flags[] = {0, option::retain_capitalization, option::ascii_only, option::alphanumeric_only,
                                 option::retain_capitalization | option::alphanumeric_only, option::all,
                                 option::pure_homoglyph};
  for (std::uint32_t f : flags) {
    for (char32_t c = 0; c < 0x80; ++c) {
      std::string expected;
      expected += cure_char(c, Options{f});
      // U+0020 is appended unchanged without bidi; every other admitted ASCII
      // code point, and the space with bidi, goes through the character cure.
      const std::string one(1, static_cast<char>(c));
      const bool admitted = (c >= 0x0A && c <= 0x0D) || (c >= 0x20 && c <= 0x7E);
      const bool whitespace = c == 0x0C || c == 0x20;
      EXPECT_EQ(cured(one, f & ~option::disable_bidi), admitted ? expected : "") << int(c) << " options " << f;
      EXPECT_EQ(cured(one, f | option::disable_bidi), !admitted ? "" : whitespace ? one : expected)
          << int(c) << " options " << f;
      // And after a non-ASCII letter, which sends the text down the general path.
      const std::string mixed = "\u00E9" + one;
      const std::uint32_t bidi = f & ~option::disable_bidi;
      const std::uint32_t nobidi = f | option::disable_bidi;
      EXPECT_EQ(cured(mixed, bidi), cured("\u00E9", bidi) + (admitted ? expected : "")) << int(c) << " options " << f;
      EXPECT_EQ(cured(mixed, nobidi), cured("\u00E9", nobidi) + (!admitted ? "" : whitespace ? one : expected))
          << int(c) << " options " << f;
    }
  }
}

}  // namespace
}  // namespace glyphmend
