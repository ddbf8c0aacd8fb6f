// The cure of one code point with the committed table: the documented edge
// cases under each option, the strip filter, appending, and the public
// cure_char() with values that are not scalar values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "codepoint_table.h"
#include "glyphmend/options.h"
#include "glyphmend/translation.h"
#include "testing/describe.h"
#include "translation/cure_char.h"

namespace glyphmend {
namespace {

using testing::describe;
using testing::hex;

// Pins down what a single code point is cured to under each option, comparing the printed form of
// the result: a code point, a text or a removal. The table tests feed rows through run() into
// detail::cure_char_inner, which aborts on values that are not scalar values, while the public
// cure_char() returns a removal for them. Further tests cover the strip filter on its own,
// appending a result to a string, and who owns a result's text when it is moved.
struct Case {
  std::uint32_t code;
  std::uint32_t options;
  const char* expected;  // as describe() prints it
};

// Takes a pointer pair so that tables of any length share one loop. The failure message gives the
// code point and the raw option mask, which together identify the row.
void run(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(describe(detail::cure_char_inner(c->code, Options{c->options})), c->expected)
        << hex(c->code) << " options " << c->options;
  }
}

using namespace option;

// Capital and small forms may differ: U+0393 gives r but U+03B3 gives y, and U+042B gives "bl" but
// U+044B gives "bi". Lowercasing before the case-sensitive lookup would therefore break the
// capital rows.
TEST(CureCharInner, DefaultOptions) {
  const Case cases[] = {
      {'A', 0, "cp U+0061"},
      {'a', 0, "cp U+0061"},
      {'!', 0, "cp U+0021"},
      {' ', 0, "cp U+0020"},
      {0xC0, 0, "cp U+0061"},     // through the main record of U+00E0
      {0x0393, 0, "cp U+0072"},   // capital gamma: case-sensitive region
      {0x03B3, 0, "cp U+0079"},   // small gamma
      {0x03A3, 0, "cp U+0065"},   // capital sigma
      {0x039D, 0, "cp U+006E"},   // capital nu, offset-flagged with capital mu
      {0x042B, 0, "text \"bl\""},
      {0x044B, 0, "text \"bi\""},
      {0x212A, 0, "cp U+006B"},   // Kelvin sign: ASCII lowercase, fast path
      {0x0130, 0, "cp U+0069"},   // capital I with dot above
      {0xBC, 0, "text \"1/4\""},
      {0x2122, 0, "text \"tm\""},
      {0x200D, 0, "removed"},
      {0x1F600, 0, "cp U+006F"},
      {0x3042, 0, "cp U+3042"},   // no record: itself
      {0xFF21, 0, "cp U+0061"},   // fullwidth A through fullwidth a
      {0x00A0, 0, "cp U+0020"},
      {0x2800, 0, "cp U+0020"},
  };
  run(std::begin(cases), std::end(cases));
}

// Uppercasing applies to results of the case-sensitive region, so U+0393 goes from r to R. U+00C0
// is translated through the main region and still gives a small a, while U+212A and U+0130 come
// back as themselves.
TEST(CureCharInner, RetainCapitalization) {
  const Case cases[] = {
      {'A', retain_capitalization, "cp U+0041"},
      {0x0393, retain_capitalization, "cp U+0052"},
      {0x039D, retain_capitalization, "cp U+004E"},
      {0x03A3, retain_capitalization, "cp U+0045"},
      {0x042B, retain_capitalization, "text \"BL\""},
      {0x1E912, retain_capitalization, "text \"31\""},  // digits stay
      {0xC0, retain_capitalization, "cp U+0061"},       // main-region translations are not uppercased
      {0xFF21, retain_capitalization, "cp U+0061"},
      {0x212A, retain_capitalization, "cp U+212A"},
      {0x0130, retain_capitalization, "cp U+0130"},
      {0x3042, retain_capitalization, "cp U+3042"},
  };
  run(std::begin(cases), std::end(cases));
}

// The strip options judge the result, not the input: U+00BC passes ascii_only because "1/4" is
// ASCII, but its slash fails alphanumeric_only. Likewise an emoji kept by retain_emojis is still
// removed by ascii_only.
TEST(CureCharInner, OtherOptions) {
  const Case cases[] = {
      // A gated-off case-sensitive record falls through to the main region.
      {0x0393, retain_greek, "cp U+03B3"},
      {0x0393, retain_greek | retain_capitalization, "cp U+0393"},
      {0x0389, retain_diacritics, "cp U+03AE"},  // eta with tonos: both records diacritic
      {0xC0, retain_diacritics, "cp U+00E0"},
      {0xE7, retain_diacritics, "cp U+00E7"},
      {0xE7, retain_turkish, "cp U+00E7"},
      {0x131, retain_turkish, "cp U+0131"},
      {0x131, retain_diacritics, "cp U+0069"},
      {0xC0, retain_turkish, "cp U+0061"},
      {0x042B, pure_homoglyph, "cp U+044B"},
      {0x1F600, pure_homoglyph, "cp U+1F600"},
      {0xFF21, pure_homoglyph, "cp U+0061"},
      {0x2122, pure_homoglyph, "text \"tm\""},
      {0x4E00, retain_chinese, "cp U+4E00"},
      {0x3042, ascii_only, "removed"},
      {0xBC, ascii_only, "text \"1/4\""},
      {0x1F600, retain_emojis | ascii_only, "removed"},
      {'!', alphanumeric_only, "removed"},
      {0xBC, alphanumeric_only, "removed"},
      {' ', alphanumeric_only, "cp U+0020"},
      {'Z', alphanumeric_only, "cp U+007A"},
      {0x2122, alphanumeric_only, "text \"tm\""},
      {0x3042, alphanumeric_only, "removed"},
      {0x200D, alphanumeric_only, "removed"},
      // The all preset.
      {'A', all, "cp U+0041"},
      {'!', all, "removed"},
      {0xC0, all, "removed"},
      {0x00A0, all, "cp U+0020"},
      {0x2800, all, "removed"},
      {0xFF21, all, "cp U+0061"},
  };
  run(std::begin(cases), std::end(cases));
}

// Bits 25..31 name nothing; they change no code point's cure.
TEST(CureCharInner, UnnamedBitsChangeNothing) {
  // The mask 0xFE000000 sets exactly bits 25 to 31, so each base is compared with itself plus all
  // the unnamed bits at once.
  for (const std::uint32_t base : {0u, retain_capitalization, all, pure_homoglyph}) {
    int failures = 0;
    // Covers the whole code point range, but stops after ten differences per base so that a broad
    // breakage does not flood the log.
    for (std::uint32_t c = 0; c < 0x110000 && failures < 10; ++c) {
      // Surrogates must be skipped, since cure_char_inner aborts on them and would end the test
      // run.
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const std::string plain = describe(detail::cure_char_inner(c, Options{base}));
      const std::string extra = describe(detail::cure_char_inner(c, Options{base | 0xFE000000u}));
      if (plain != extra) {
        ++failures;
        ADD_FAILURE() << hex(c) << " base " << base << ": " << plain << " vs " << extra;
      }
    }
  }
}

// Without uppercasing the result is a view of the shared pool text. Uppercasing needs a buffer of
// its own, because changing the pool in place would alter later cures of the same code point.
TEST(CureCharInner, UppercasedTextIsOwnedAndPoolTextsAreViews) {
  const Translation lower = detail::cure_char_inner(0x042B, Options{});
  EXPECT_FALSE(lower.owns_text());
  const Translation upper = detail::cure_char_inner(0x042B, Options{retain_capitalization});
  EXPECT_TRUE(upper.owns_text());
  EXPECT_EQ(upper.text(), "BL");
  // The pool itself is untouched by uppercasing.
  EXPECT_EQ(detail::cure_char_inner(0x042B, Options{}).text(), "bl");
}

// One failing character drops the whole translation: "a" followed by U+00E9 is removed under
// ascii_only, not cut down to "a". An empty text has no failing character and stays an empty text,
// which is distinct from a removal.
TEST(EnsureStrippedIf, RemovesWholeTranslations) {
  struct StripCase {
    const char* name;
    Translation input;
    bool ascii_only, alphanumeric_only;
    const char* expected;
  };
  StripCase cases[] = {
      {"ascii cp kept", Translation::code_point('x'), true, false, "cp U+0078"},
      {"non-ascii cp", Translation::code_point(0xE9), true, false, "removed"},
      {"non-ascii text", Translation::text_view("a\xC3\xA9"), true, false, "removed"},
      {"ascii text", Translation::text_view("1/4"), true, false, "text \"1/4\""},
      {"slash in text", Translation::text_view("1/4"), false, true, "removed"},
      {"letters digits space", Translation::text_view("a 1Z"), false, true, "text \"a 1Z\""},
      {"empty text survives", Translation::text_view(""), false, true, "text \"\""},
      {"punctuation cp", Translation::code_point('-'), false, true, "removed"},
      {"non-ascii cp, alnum only", Translation::code_point(0x3042), false, true, "removed"},
      {"owned text removed", Translation::owned_text("A!"), false, true, "removed"},
      {"removed stays", Translation::removed(), true, true, "removed"},
      {"no flags", Translation::code_point(0x3042), false, false, "cp U+3042"},
  };
  // The loop variable is a non-const reference so that std::move can hand over the row's
  // translation. Each input is consumed, so a row can be used only once.
  for (StripCase& c : cases) {
    EXPECT_EQ(describe(detail::ensure_stripped_if(std::move(c.input), c.ascii_only, c.alphanumeric_only)),
              c.expected)
        << c.name;
  }
}

// The four code points take one, two, three and four bytes in UTF-8, so each encoded length is
// written once. The removal between them and "tm" adds nothing, and the initial "x" shows that
// existing content is kept.
TEST(AppendTranslation, WritesUtf8AndConsumes) {
  std::string out = "x";
  out += Translation::code_point('a');
  out += Translation::code_point(0xE9);
  out += Translation::code_point(0x3042);
  out += Translation::code_point(0x1F600);
  out += Translation::removed();
  out += Translation::text_view("tm");
  // Named, unlike the temporaries above, so that its state can be checked after the append: it
  // must end up as a removal that owns no text.
  Translation owned = Translation::owned_text("BL");
  out += std::move(owned);
  EXPECT_EQ(out, "xa\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80tmBL");
  EXPECT_TRUE(owned.is_removed());  // NOLINT(bugprone-use-after-move): consumed on purpose
  EXPECT_FALSE(owned.owns_text());
}

TEST(CureChar, InvalidCodePointsAreRemoved) {
  // The first four values are the ends of the high and low surrogate ranges, and 0x110000 is the
  // first value past the last code point. The largest ones would catch a range check done on a
  // narrowed value.
  for (const std::uint32_t code : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(describe(cure_char(code, Options{})), "removed") << hex(code);
    EXPECT_EQ(describe(cure_char(code, Options{all})), "removed") << hex(code);
  }
}

TEST(CureChar, ValidCodePointsCureAsTheInnerCure) {
  // U+D7FF and U+E000 lie directly on either side of the surrogates and U+10FFFF is the last code
  // point, so an off-by-one in the validity check would show here as a removal.
  for (const std::uint32_t code : {0x41u, 0xC0u, 0x0393u, 0x042Bu, 0xD7FFu, 0xE000u, 0x10FFFFu}) {
    for (const std::uint32_t o : {0u, retain_capitalization, all}) {
      EXPECT_EQ(describe(cure_char(code, Options{o})), describe(detail::cure_char_inner(code, Options{o})))
          << hex(code);
    }
  }
  std::string out;
  out += cure_char(0x0393, Options{});
  EXPECT_EQ(out, "r");
}

// EXPECT_DEATH runs the call in a child process, so the abort does not end the test program. The
// empty pattern accepts any error output. Callers must check for scalar values before using the
// inner cure.
TEST(CureCharInnerDeathTest, AbortsOnNonScalarValues) {
  EXPECT_DEATH((void)detail::cure_char_inner(0xD800, Options{}), "");
  EXPECT_DEATH((void)detail::cure_char_inner(0x110000, Options{}), "");
}

TEST(Translation, MoveAssignmentReleasesAnOwnedTextAndKeepsViewsValid) {
  Translation t = Translation::owned_text("BL");
  t = Translation::text_view("tm");  // the owned buffer must not linger
  EXPECT_FALSE(t.owns_text());
  EXPECT_EQ(t.text(), "tm");
  Translation owned = Translation::owned_text("NULLNOTEHEAD");
  Translation moved = Translation::removed();
  // Ownership passes to the target, and text() must then read from the target's buffer, because
  // the source is left as a removal.
  moved = std::move(owned);
  EXPECT_TRUE(moved.owns_text());
  EXPECT_EQ(moved.text(), "NULLNOTEHEAD");  // the view follows the buffer
  EXPECT_TRUE(owned.is_removed());
  // Through the reference, source and target are the same object. An assignment that released its
  // target before taking the source would lose the text here.
  Translation& alias = moved;
  moved = std::move(alias);  // self-move leaves it intact
  EXPECT_EQ(moved.text(), "NULLNOTEHEAD");
}

}  // namespace
}  // namespace glyphmend
