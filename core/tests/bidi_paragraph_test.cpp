// Paragraph splitting (P1-P3, X5c) and explicit levels (X1-X9, BD7).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bidi/paragraph.h"
#include "util/utf8.h"

namespace glyphmend::bidi {
namespace {

// Each explicit formatting character takes three bytes in UTF-8, and ALEF and BET take two; the
// byte offsets expected in the tests below add up from these sizes.
constexpr char32_t LRE = 0x202A, RLE = 0x202B, PDF = 0x202C, RLO = 0x202E;
constexpr char32_t LRI = 0x2066, RLI = 0x2067, FSI = 0x2068, PDI = 0x2069;
constexpr char32_t ALEF = 0x05D0, BET = 0x05D1;

// Fills the returned text through a splitter. finish() has to follow the last push, because the
// last paragraph may have no separator to end it: in "a\nb" the paragraph {2, 3} ends only with
// the input.
BidiText split(const std::u32string& codes) {
  BidiText text;
  ParagraphSplitter splitter(text, 0);
  for (char32_t c : codes) splitter.push(c, static_cast<Class>(class_of(c)));
  splitter.finish();
  return text;
}

// Resolves the explicit levels of every paragraph; runs of the last one.
std::vector<LevelRun> explicit_levels(BidiText& text) {
  std::vector<LevelRun> runs;
  // An empty optional means success. The check is non-fatal because GoogleTest's ASSERT macros
  // return without a value and cannot be used in a function that returns one.
  for (const BidiParagraph& p : text.paragraphs) EXPECT_FALSE(resolve_explicit_levels(p, text, runs).has_value());
  return runs;
}

// One value per code point (the value at its first byte).
template <typename T>
std::vector<int> per_code_point(const BidiText& text, const std::vector<T>& bytes) {
  std::vector<int> out;
  // Steps from lead byte to lead byte, so bytes must hold one entry per byte of text.text. U+05D0
  // is D7 90: its value is read at D7 and the step is 2. The cast keeps bytes from 0x80 up
  // positive where char is signed.
  for (std::size_t i = 0; i < text.text.size(); i += lead_length(static_cast<unsigned char>(text.text[i])))
    out.push_back(static_cast<int>(bytes[i]));
  return out;
}

// Turns a class into the plain int that per_code_point returns, so the expected lists can be
// compared directly.
int v(Class k) { return static_cast<int>(k); }

// Expected paragraphs start with a half-open byte range and the level. In the "every B" case the
// characters take 1, 3, 1, 2 and 1 bytes, so the paragraphs end at 4, 5, 7 and 8, and each
// separator belongs to the paragraph it ends. The last field is true in the two cases that hold an
// isolate initiator and false for a lone PDI.
TEST(BidiParagraphs, Splitting) {
  struct Case {
    const char* name;
    std::u32string input;
    std::vector<BidiParagraph> expected;
  };
  const Case cases[] = {
      {"two paragraphs", U"a\nb", {{0, 2, 0, true, false}, {2, 3, 0, true, false}}},
      {"only a line feed", U"\n", {{0, 1, 0, true, false}}},
      {"empty", U"", {}},
      {"digits are not strong", U"1 \u05D0", {{0, 4, 1, false, false}}},
      {"CR LF makes two paragraphs", U"\u05D0\r\na",
       {{0, 3, 1, false, false}, {3, 4, 0, true, false}, {4, 5, 0, true, false}}},
      {"every B ends one", U"a\u2029\u001C\u0085b", {{0, 4, 0, true, false}, {4, 5, 0, true, false},
                                                     {5, 7, 0, true, false}, {7, 8, 0, true, false}}},
      {"strong inside an isolate is ignored", U"\u2067\u05D0\u2069b", {{0, 9, 0, false, true}}},
      {"unclosed isolate hides the rest", U"\u2066a\u05D0", {{0, 6, 0, false, true}}},
      {"AN alone is not left to right only", U"\u0660", {{0, 2, 0, false, false}}},
      {"LRE is not left to right only", U"\u202Aa", {{0, 4, 0, false, false}}},
      {"PDF and PDI are", U"\u202C\u2069a", {{0, 7, 0, true, false}}},
  };
  for (const Case& c : cases) {
    const BidiText text = split(c.input);
    EXPECT_EQ(text.paragraphs, c.expected) << c.name;
    // Splitting leaves the working classes equal to the initial ones; it is the explicit level
    // step that rewrites them, as the override case further down shows.
    EXPECT_EQ(text.current, text.initial) << c.name;
  }
}

// The splitter rewrites the class of an FSI in text.initial according to the first strong
// character directly inside it: R or AL gives RLI, L gives LRI. In FSI LRI ALEF PDI a PDI the ALEF
// belongs to the inner isolate, so the outer FSI is decided by the a.
TEST(BidiParagraphs, FirstStrongIsolates) {
  struct Case {
    const char* name;
    std::u32string input;
    // Stays 0 in each case, even for FSI, AL, PDI: a strong character inside an isolate does not
    // set the level of the paragraph.
    int paragraph_level;
    std::vector<int> initial;  // per code point
  };
  const Case cases[] = {
      {"FSI takes R", {FSI, ALEF, PDI, U'b'}, 0, {v(Class::RLI), v(Class::R), v(Class::PDI), v(Class::L)}},
      {"FSI takes L", {FSI, U'a', PDI}, 0, {v(Class::LRI), v(Class::L), v(Class::PDI)}},
      {"FSI without strong stays", {FSI, U'1', PDI}, 0, {v(Class::FSI), v(Class::EN), v(Class::PDI)}},
      {"inner isolate hides its strong",
       {FSI, LRI, ALEF, PDI, U'a', PDI},
       0,
       {v(Class::LRI), v(Class::LRI), v(Class::R), v(Class::PDI), v(Class::L), v(Class::PDI)}},
      {"only the first strong counts", {FSI, ALEF, U'a', PDI}, 0, {v(Class::RLI), v(Class::R), v(Class::L), v(Class::PDI)}},
      {"AL resolves to RLI", {FSI, 0x0627, PDI}, 0, {v(Class::RLI), v(Class::AL), v(Class::PDI)}},
  };
  for (const Case& c : cases) {
    const BidiText text = split(c.input);
    // Fatal, because the next check indexes the first paragraph.
    ASSERT_EQ(text.paragraphs.size(), 1u) << c.name;
    EXPECT_EQ(text.paragraphs[0].level, c.paragraph_level) << c.name;
    EXPECT_EQ(per_code_point(text, text.initial), c.initial) << c.name;
    // All three bytes of the initiator carry the rewritten class.
    EXPECT_EQ(text.initial[0], text.initial[2]) << c.name;
  }
  // An unresolved FSI is treated as LRI: the digit inside rises to level 2.
  BidiText text = split({FSI, U'1', PDI});
  explicit_levels(text);
  // From level 0 an LRI leads to the next even level, 2, where an RLI would give 1. The initiator
  // and its PDI keep the level around them, 0.
  EXPECT_EQ(per_code_point(text, text.levels), (std::vector<int>{0, 2, 0}));
}

TEST(BidiParagraphs, ExplicitLevelsAndRuns) {
  struct Case {
    const char* name;
    std::u32string input;
    std::vector<int> levels;   // per code point
    std::vector<int> current;  // per code point, empty: not checked
    // Runs are byte ranges, and a set-aside character (class BN after this step) joins the run
    // before it whatever its own level is. In a RLE b PDF d the RLE has level 1 but ends run {0,
    // 4}, and the PDF has level 0 but ends run {4, 8}. With no run before it, such a character
    // joins the one that follows.
    std::vector<LevelRun> runs;
  };
  // In the case with both LRI and RLE, the LRI raises the level to 2 and the RLE to 3. The PDI
  // then drops both at once, so the PDF after it has nothing left to pop and c is back at 0.
  const Case cases[] = {
      {"embedding",
       {U'a', RLE, U'b', PDF, U'd'},
       {0, 1, 1, 0, 0},
       {v(Class::L), v(Class::BN), v(Class::L), v(Class::BN), v(Class::L)},
       {{0, 4}, {4, 8}, {8, 9}}},
      {"a run starting with a set-aside character", {RLE, U'a', PDF}, {1, 1, 0}, {}, {{0, 7}}},
      {"override", {U'a', RLO, U'b', U'd'}, {0, 1, 1, 1}, {v(Class::L), v(Class::BN), v(Class::R), v(Class::R)},
       {{0, 4}, {4, 6}}},
      {"isolate", {LRI, U'a', PDI}, {0, 2, 0}, {}, {{0, 3}, {3, 4}, {4, 7}}},
      {"isolate inside an override takes its class",
       {RLO, LRI, U'a', PDI, PDF},
       {1, 1, 2, 1, 0},
       {v(Class::BN), v(Class::R), v(Class::L), v(Class::R), v(Class::BN)},
       {{0, 6}, {6, 7}, {7, 13}}},
      {"unmatched PDF and PDI change nothing", {ALEF, PDF, PDI, BET}, {1, 1, 1, 1}, {}, {{0, 10}}},
      {"PDF does not close an isolate", {U'a', LRI, RLE, U'b', PDI, PDF, U'c'}, {0, 0, 3, 3, 0, 0, 0}, {},
       {{0, 7}, {7, 8}, {8, 15}}},
      {"separator keeps the paragraph level", {RLE, U'a', U'\n'}, {1, 1, 0}, {}, {{0, 4}, {4, 5}}},
      {"BN takes the embedding level, not the override", {RLO, 0x200B, U'a'}, {1, 1, 1},
       {v(Class::BN), v(Class::BN), v(Class::R)}, {{0, 7}}},
  };
  for (const Case& c : cases) {
    BidiText text = split(c.input);
    const std::vector<LevelRun> runs = explicit_levels(text);
    EXPECT_EQ(per_code_point(text, text.levels), c.levels) << c.name;
    if (!c.current.empty()) {
      EXPECT_EQ(per_code_point(text, text.current), c.current) << c.name;
    }
    EXPECT_EQ(runs, c.runs) << c.name;
    // Every byte of a code point carries the same level and class.
    for (std::size_t i = 1; i < text.text.size(); ++i) {
      // Only continuation bytes (binary 10xxxxxx) are compared, each with the byte before it,
      // which chains them back to their lead byte. per_code_point reads lead bytes alone and would
      // miss a difference here.
      if ((static_cast<unsigned char>(text.text[i]) & 0xC0) != 0x80) continue;
      EXPECT_EQ(text.levels[i], text.levels[i - 1]) << c.name;
      EXPECT_EQ(text.current[i], text.current[i - 1]) << c.name;
    }
  }
}

// A paragraph marked as left to right only is left as the splitter made it: no runs, levels all 0,
// and the PDF keeps its class instead of becoming BN as it does in a resolved paragraph.
TEST(BidiParagraphs, LeftToRightOnlyParagraphIsNotResolved) {
  BidiText text = split(U"ab(c)\u202C 1");
  std::vector<LevelRun> runs;
  ASSERT_FALSE(resolve_explicit_levels(text.paragraphs[0], text, runs).has_value());
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(text.levels, std::vector<std::uint8_t>(text.text.size(), 0));
  EXPECT_EQ(text.current, text.initial);
}

std::u32string repeat(char32_t c, int n) { return std::u32string(static_cast<std::size_t>(n), c); }

TEST(BidiParagraphs, DepthLimit) {
  // 70 RLE, x, 8 PDF: 63 valid (levels 1..125), 7 overflow; 7 PDF only
  // count the overflow down, the 8th pops level 125.
  {
    BidiText text = split(repeat(RLE, 70) + U"x" + repeat(PDF, 8));
    explicit_levels(text);
    const std::vector<int> levels = per_code_point(text, text.levels);
    for (int i = 0; i < 63; ++i) EXPECT_EQ(levels[i], 2 * i + 1) << i;
    for (int i = 63; i < 70; ++i) EXPECT_EQ(levels[i], 125) << i;
    EXPECT_EQ(levels[70], 125);
    for (int i = 71; i < 78; ++i) EXPECT_EQ(levels[i], 125) << i;
    // A PDF carries the level that holds after it has taken effect, so the one that really pops
    // already shows 123.
    EXPECT_EQ(levels[78], 123);
  }
  struct Case {
    const char* name;
    std::u32string input;
    int x_level;
  };
  // An RLE or RLI goes to the next odd level, an LRE or LRI to the next even one, and 125 is the
  // highest allowed. 63 RLE reach 125; 62 LRE reach 124, and a 63rd would need 126. In the last
  // case the RLE alone would fit at 125, but the 63rd LRI has overflowed, so x stays at 124.
  const Case cases[] = {
      {"63 RLE are valid", repeat(RLE, 63) + U"x", 125},
      {"the 64th RLE overflows", repeat(RLE, 64) + U"x", 125},
      {"62 LRE are valid", repeat(LRE, 62) + U"x", 124},
      {"the 63rd LRE overflows", repeat(LRE, 63) + U"x", 124},
      {"overflowed isolates absorb their PDI", repeat(RLI, 64) + repeat(PDI, 1) + U"x", 125},
      {"the matching PDI of a valid isolate pops it", repeat(RLI, 64) + repeat(PDI, 2) + U"x", 123},
      {"an overflowed isolate blocks embeddings", repeat(LRI, 63) + U"\u202Bx", 124},
  };
  for (const Case& c : cases) {
    BidiText text = split(c.input);
    explicit_levels(text);
    // x is the last code point and one byte long, so the last level is its own.
    EXPECT_EQ(text.levels[text.text.size() - 1], c.x_level) << c.name;
  }
}

}  // namespace
}  // namespace glyphmend::bidi

namespace glyphmend::bidi {
namespace {

// The bulk form of the splitter, runs of ASCII included, gives what one push
// per code point gives.
TEST(BidiParagraphs, AsciiRunsSplitLikeSinglePushes) {
  // One entry per ASCII code: its class, or kNotListed for a character to be dropped. Tab and DEL
  // are left out here so that the bulk form has something to skip.
  std::uint8_t admitted[128];
  for (unsigned c = 0; c < 128; ++c) admitted[c] = c == 0x09 || c == 0x7F ? kNotListed : class_of(c);
  const std::u32string inputs[] = {
      U"a\nb", U"\u2068c\u2069\r\n d", U"1 2\u05D0x", U"\u2067\u2068 z\u2069\u2069q\n", U"\t\u007F\u00E9a\n\n",
      U"\u202B((a))\u202C\u2029b 1",
  };
  for (const std::u32string& input : inputs) {
    BidiText one, bulk;
    {
      ParagraphSplitter s(one, 0);
      for (char32_t c : input) {
        // push() does not see the table, so this side drops the unlisted characters by hand,
        // before they can add bytes or classes.
        if (c < 0x80 && admitted[c] == kNotListed) continue;
        s.push(c, static_cast<Class>(class_of(c)));
      }
      s.finish();
    }
    {
      ParagraphSplitter s(bulk, 0);
      std::string utf8;
      for (char32_t c : input) detail::append_utf8(utf8, c);
      const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
      struct Admitted {
        char32_t code;
        std::uint8_t cls;
      };
      // The table covers ASCII only; for other code points the callback supplies the code and its
      // class, here unchanged, so both sides work on the same characters.
      s.push_utf8(p, p + utf8.size(), admitted, [](char32_t c) { return Admitted{c, class_of(c)}; });
      s.finish();
    }
    EXPECT_EQ(bulk.text, one.text);
    EXPECT_EQ(bulk.initial, one.initial);
    EXPECT_EQ(bulk.paragraphs, one.paragraphs);
  }
}

}  // namespace
}  // namespace glyphmend::bidi
