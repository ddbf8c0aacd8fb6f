// Run sequences (BD13, X10), weak types (W2-W7), brackets (BD16, N0),
// neutrals (N1, N2), implicit levels (I1, I2), L1, L2 and their guards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bidi/paragraph.h"
#include "util/utf8.h"

namespace glyphmend::bidi {
namespace {

constexpr char32_t LRE = 0x202A, RLE = 0x202B, PDF = 0x202C;
constexpr char32_t RLI = 0x2067, PDI = 0x2069, ZWSP = 0x200B;
constexpr char32_t ALEF = 0x05D0, BET = 0x05D1, GIMEL = 0x05D2, ARABIC_ALEF = 0x0627;

template <typename T>
std::vector<int> per_code_point(const BidiText& text, const std::vector<T>& bytes, std::size_t from = 0) {
  std::vector<int> out;
  for (std::size_t i = from; i < from + bytes.size() && i < text.text.size();
       i += lead_length(static_cast<unsigned char>(text.text[i])))
    out.push_back(static_cast<int>(bytes[i - from]));
  return out;
}

struct Resolved {
  BidiText text;
  std::u32string visual;   // every paragraph, in visual order
  std::vector<int> line;   // L1 levels per code point, all paragraphs
};

Resolved resolve(const std::u32string& input) {
  Resolved r;
  EXPECT_FALSE(resolve_text(input, r.text).has_value());
  std::vector<std::size_t> order;
  std::vector<std::uint8_t> line;
  for (const BidiParagraph& p : r.text.paragraphs) {
    EXPECT_FALSE(visual_order(p, r.text, order, line).has_value());
    for (std::size_t pos : order) r.visual.push_back(detail::decode(r.text.text, pos).code);
    for (std::size_t i = p.start; i < p.end; i += lead_length(static_cast<unsigned char>(r.text.text[i])))
      r.line.push_back(line[i - p.start]);
  }
  return r;
}

std::u32string repeat(char32_t c, int n) { return std::u32string(static_cast<std::size_t>(n), c); }

TEST(BidiImplicit, VisualOrderAndLevels) {
  struct Case {
    const char* name;
    std::u32string input;
    std::u32string visual;
    std::vector<int> levels;  // resolved (I1/I2) levels per code point; empty: not checked
    std::vector<int> line;    // L1 levels; empty: not checked
  };
  const Case cases[] = {
      // N0 c.1: only the opposite direction inside, R before: the brackets take R
      // and are not mirrored.
      {"brackets around L in R", {ALEF, U'(', U'a', U')'}, {U')', U'a', U'(', ALEF}, {1, 1, 2, 1}, {}},
      // W4: a plus sign between two European numbers joins them.
      {"separator between numbers", {ALEF, U'1', U'+', U'2'}, {U'1', U'+', U'2', ALEF}, {1, 2, 2, 2}, {}},
      // W2: digits after AL are Arabic numbers.
      {"digits after AL", {ARABIC_ALEF, U'1', U'2'}, {U'1', U'2', ARABIC_ALEF}, {1, 2, 2}, {}},
      // W5: a terminator before a digit joins the number.
      {"terminator before a digit", {ALEF, U'$', U'1'}, {U'$', U'1', ALEF}, {1, 2, 2}, {}},
      // W6 then N1: the comma is ON, then L between a and b.
      {"comma between letters", {ALEF, U'a', U',', U'b'}, {U'a', U',', U'b', ALEF}, {1, 2, 2, 2}, {}},
      // U+2990 closes U+298D: resolved like parentheses.
      {"enclosing bracket record", {ALEF, 0x298D, U'a', 0x2990}, {0x2990, U'a', 0x298D, ALEF}, {1, 1, 2, 1}, {}},
      // Canonical equivalence: U+2329 is closed by U+3009.
      {"canonically equivalent brackets", {ALEF, 0x2329, U'a', 0x3009}, {0x3009, U'a', 0x2329, ALEF},
       {1, 1, 2, 1}, {}},
      // The space is R at level 1, then trailing whitespace: L1 resets it to 0.
      {"trailing whitespace after an embedding", {U'a', RLE, ALEF, U' '}, {U'a', RLE, ALEF, U' '},
       {0, 0, 1, 1}, {0, 0, 1, 0}},
      // b is a sequence of its own between sos and eos R; a, RLI, PDI, d are one.
      {"isolate in a left-to-right paragraph", {U'a', RLI, U'b', PDI, U'd'}, {U'a', RLI, U'b', PDI, U'd'},
       {0, 0, 2, 0, 0}, {0, 0, 2, 0, 0}},
      // L1: the segment separator and the RLE after it take level 0; the RLE
      // keeps the level before it on all three bytes.
      {"segment separator and retained embeddings", {U'a', LRE, U'x', U'\v', RLE, U'y'},
       {U'a', LRE, U'x', U'\v', RLE, U'y'}, {}, {0, 0, 2, 0, 0, 4}},
      // A right-to-left paragraph ending with a line feed emits it first.
      {"right-to-left paragraph with a line feed", {ALEF, BET, U'\n'}, {U'\n', BET, ALEF}, {1, 1, 1}, {1, 1, 1}},
      {"right-to-left paragraph, digits keep their order", {ALEF, BET, U' ', U'1', U'2'},
       {U'1', U'2', U' ', BET, ALEF}, {1, 1, 1, 2, 2}, {}},
      {"left-to-right paragraph with a Hebrew run", {U'a', U'b', U'c', U' ', ALEF, BET},
       {U'a', U'b', U'c', U' ', BET, ALEF}, {0, 0, 0, 0, 1, 1}, {}},
      {"three Hebrew letters", {ALEF, BET, GIMEL}, {GIMEL, BET, ALEF}, {1, 1, 1}, {}},
      {"override", {U'a', 0x202E, U'b', U'c'}, {U'a', 0x202E, U'c', U'b'}, {}, {0, 0, 1, 1}},
      // Paragraphs are emitted one after the other, each in its own order.
      {"two paragraphs", {ALEF, BET, U'\n', U'a', U' ', GIMEL}, {U'\n', BET, ALEF, U'a', U' ', GIMEL}, {}, {}},
      // W5 after a number, W6 for an unclaimed terminator.
      {"terminator after a number", {ALEF, U'1', U'%'}, {U'1', U'%', ALEF}, {1, 2, 2}, {}},
      {"unclaimed terminator", {ALEF, U'%', U'a'}, {U'a', U'%', ALEF}, {1, 1, 2}, {}},
      // W4 ignores a boundary neutral beside the separator.
      {"BN beside a separator", {ALEF, U'1', ZWSP, U',', U'2'}, {U'1', ZWSP, U',', U'2', ALEF}, {1, 2, 2, 2, 2}, {}},
      // N0 b: a strong type of the embedding direction inside wins.
      {"brackets with both directions inside", {ALEF, U'(', U'a', BET, U')', U'b'},
       {U'b', U')', BET, U'a', U'(', ALEF}, {1, 1, 2, 1, 1, 2}, {}},
  };
  for (const Case& c : cases) {
    const Resolved r = resolve(c.input);
    EXPECT_EQ(r.visual, c.visual) << c.name;
    if (!c.levels.empty()) {
      EXPECT_EQ(per_code_point(r.text, r.text.levels), c.levels) << c.name;
    }
    if (!c.line.empty()) {
      EXPECT_EQ(r.line, c.line) << c.name;
    }
  }
}

TEST(BidiImplicit, RunSequencesWithIsolates) {
  BidiText fresh;
  ParagraphSplitter splitter(fresh, 0);
  for (char32_t c : {U'a', RLI, U'b', PDI, U'd'}) splitter.push(c, static_cast<Class>(class_of(c)));
  splitter.finish();
  std::vector<LevelRun> runs;
  ASSERT_FALSE(resolve_explicit_levels(fresh.paragraphs[0], fresh, runs).has_value());
  ASSERT_EQ(runs, (std::vector<LevelRun>{{0, 4}, {4, 5}, {5, 9}}));
  std::vector<IsolatingRunSequence> sequences;
  ASSERT_FALSE(build_run_sequences(fresh.paragraphs[0], fresh, runs, sequences).has_value());
  ASSERT_EQ(sequences.size(), 2u);
  EXPECT_EQ(sequences[0].runs, (std::vector<LevelRun>{{4, 5}}));
  EXPECT_EQ(sequences[0].sos, Class::R);
  EXPECT_EQ(sequences[0].eos, Class::R);
  EXPECT_EQ(sequences[1].runs, (std::vector<LevelRun>{{0, 4}, {5, 9}}));
  EXPECT_EQ(sequences[1].sos, Class::L);
  EXPECT_EQ(sequences[1].eos, Class::L);

  // An isolate that is never closed: the sequence of a and the RLI ends with
  // the initiator, so its eos comes from the paragraph level (0), not from b.
  BidiText open;
  ParagraphSplitter splitter2(open, 0);
  for (char32_t c : {U'a', RLI, U'b'}) splitter2.push(c, static_cast<Class>(class_of(c)));
  splitter2.finish();
  ASSERT_FALSE(resolve_explicit_levels(open.paragraphs[0], open, runs).has_value());
  ASSERT_FALSE(build_run_sequences(open.paragraphs[0], open, runs, sequences).has_value());
  ASSERT_EQ(sequences.size(), 2u);
  EXPECT_EQ(sequences[0].runs, (std::vector<LevelRun>{{4, 5}}));
  EXPECT_EQ(sequences[0].sos, Class::R);
  EXPECT_EQ(sequences[0].eos, Class::R);
  EXPECT_EQ(sequences[1].runs, (std::vector<LevelRun>{{0, 4}}));
  EXPECT_EQ(sequences[1].sos, Class::L);
  EXPECT_EQ(sequences[1].eos, Class::L);
}

// The bracket pairs BD16 finds in the sequences of a paragraph.
std::vector<BracketPair> pairs_of(const std::u32string& input) {
  BidiText text;
  ParagraphSplitter splitter(text, 0);
  for (char32_t c : input) splitter.push(c, static_cast<Class>(class_of(c)));
  splitter.finish();
  std::vector<LevelRun> runs;
  EXPECT_FALSE(resolve_explicit_levels(text.paragraphs[0], text, runs).has_value());
  std::vector<IsolatingRunSequence> sequences;
  EXPECT_FALSE(build_run_sequences(text.paragraphs[0], text, runs, sequences).has_value());
  std::vector<BracketPair> all, pairs;
  for (const IsolatingRunSequence& sequence : sequences) {
    identify_bracket_pairs(text.paragraphs[0], text, sequence, pairs);
    all.insert(all.end(), pairs.begin(), pairs.end());
  }
  return all;
}

TEST(BidiImplicit, BracketIdentification) {
  // 64 openers: the 64th finds the stack full and ends identification.
  EXPECT_TRUE(pairs_of(std::u32string{ALEF} + repeat(U'(', 64) + repeat(U')', 64)).empty());
  // 63 fit: all 63 pairs are found, sorted by opening bracket.
  const auto pairs = pairs_of(std::u32string{ALEF} + repeat(U'(', 63) + repeat(U')', 63));
  ASSERT_EQ(pairs.size(), 63u);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(pairs[i].open, 2 + i);
    EXPECT_EQ(pairs[i].close, 2 + 63 + 62 - i);
  }
  // Pairs found before the overflow are kept.
  EXPECT_EQ(pairs_of(std::u32string{ALEF, U'[', U']'} + repeat(U'(', 64) + repeat(U')', 64)).size(), 1u);
  // A closing bracket pops everything above its opener; a stray closer is ignored.
  EXPECT_EQ(pairs_of({ALEF, U'(', U'[', U')', U']'}), (std::vector<BracketPair>{{2, 4, 0, 0}}));
  EXPECT_EQ(pairs_of({ALEF, U']', U'(', U')'}), (std::vector<BracketPair>{{3, 4, 0, 0}}));
  // Mixed kinds and canonical equivalents.
  EXPECT_EQ(pairs_of({ALEF, 0x3008, U'{', U'}', 0x232A}).size(), 2u);
  // A bracket whose class is no longer ON (here: overridden to R) is not a bracket.
  EXPECT_TRUE(pairs_of({ALEF, 0x202E, U'(', U')'}).empty());
}

TEST(BidiImplicit, Guards) {
  // I1/I2 never raise a level past 126.
  struct Case {
    std::uint8_t level;
    Class cls;
    bool fails;
  };
  const Case cases[] = {
      {124, Class::EN, false}, {126, Class::EN, true}, {125, Class::L, false},
      {126, Class::R, true},   {124, Class::R, false}, {126, Class::ON, false},
  };
  for (const Case& c : cases) {
    BidiText text;
    text.text = "a";
    text.initial = {Class::L};
    text.current = {c.cls};
    text.levels = {c.level};
    const BidiParagraph paragraph{0, 1, 0, false, false};
    const auto error = apply_implicit_levels(paragraph, text);
    if (c.fails) {
      EXPECT_EQ(error, CureError::LevelAboveImplicitDepth) << int(c.level);
    } else {
      EXPECT_FALSE(error.has_value()) << int(c.level);
    }
  }
  // L2: a lowest odd level above 126.
  std::vector<VisualRun> runs;
  EXPECT_EQ(visual_runs({127, 127}, runs), CureError::ImplicitDepthExceeded);
  EXPECT_FALSE(visual_runs({126, 125}, runs).has_value());
  EXPECT_FALSE(visual_runs({}, runs).has_value());
  EXPECT_TRUE(runs.empty());
}

TEST(BidiImplicit, DeepNestingStaysWithinLimits) {
  // 125 is the deepest explicit level; I1/I2 lift it to 126 and L2 reverses.
  std::u32string input = repeat(RLE, 63) + U"a1" + repeat(PDF, 63);
  const Resolved r = resolve(input);
  EXPECT_EQ(r.line[63], 126);
  EXPECT_EQ(r.line[64], 126);
  input = repeat(LRE, 62) + std::u32string{ALEF, U'1'};
  const Resolved s = resolve(input);
  EXPECT_EQ(s.line[62], 125);
  EXPECT_EQ(s.line[63], 126);
}

}  // namespace
}  // namespace glyphmend::bidi
