// Fuzzes the bidi resolver (UAX #9 as the cure runs it) on texts made of a
// small alphabet rich in what makes the algorithm work hard: every explicit
// formatting character, marks, brackets (canonically equivalent ones too),
// European and Arabic numbers with their separators and terminators, strong
// letters of all three directions, separators, whitespace, a BN and a
// nonspacing mark (not listed, so it is skipped).
//
// The first input byte gives option bits 0..7 (disableBidi forced off) for a
// final pass through cure(). Input bytes below 0xC0 pick a code point of the
// alphabet; a byte from 0xC0 up repeats the previous code point 2 to 128
// times, so deep and unbalanced embeddings, isolate floods and bracket
// floods are a few bytes away. Texts stop at 4096 code points.
//
// Checked, per paragraph: paragraphs tile the working text; explicit levels
// stay within [paragraph level, 125] and resolved levels within
// [paragraph level, 126]; every byte of a code point carries the same level;
// level runs tile the paragraph on code point boundaries; after resolution
// no neutral or weak class other than EN, AN and BN is left; line levels stay
// within 126; the visual order is a permutation of the paragraph's code
// points and equals a plain L2 reversal over the line levels. Finally the
// same text goes through cure() with bidi enabled, which must succeed and
// give exactly the character cure of each code point in that visual order.
//
// Tested by running it (tools/run_fuzz.sh).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bidi/class.h"
#include "bidi/paragraph.h"
#include "fuzz_common.h"
#include "glyphmend/glyphmend.h"
#include "translation/cure_char.h"

namespace {

using glyphmend::bidi::BidiParagraph;
using glyphmend::bidi::BidiText;
using glyphmend::bidi::Class;
using glyphmend::bidi::LevelRun;

constexpr char32_t kAlphabet[] = {
    0x202A, 0x202B, 0x202C, 0x202D, 0x202E,  // LRE RLE PDF LRO RLO
    0x2066, 0x2067, 0x2068, 0x2069,          // LRI RLI FSI PDI
    0x200E, 0x200F, 0x061C,                  // LRM RLM ALM
    U'a',   U'b',   0x05D0, 0x05D1,          // L L R R
    0x0627, 0x0628,                          // AL AL
    U'1',   U'2',   0x0661, 0x06F1,          // EN EN AN EN(extended Arabic-Indic)
    U'+',   U'-',   U',',   U'.',   U':',    // ES ES CS CS CS
    U'$',   U'%',   0x066A,                  // ET ET ET
    U'(',   U')',   U'[',   U']',            // brackets
    0x2329, 0x232A, 0x3008, 0x3009,          // canonically equivalent brackets
    0x298D, 0x2990,                          // a pair whose canonical keys cross
    U' ',   0x3000, U'\n',  0x2029,          // WS WS B B
    0x000B, U'\r',  U'!',   0x00AD,          // S B ON BN
    0x0300,                                  // NSM: not listed, skipped
};
constexpr std::size_t kAlphabetSize = sizeof(kAlphabet) / sizeof(kAlphabet[0]);
constexpr std::size_t kMaxCodes = 1 << 12;

bool is_code_point_start(const std::string& s, std::size_t i) {
  return (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

// Every byte of a code point has the value of its first byte.
template <typename T>
void check_uniform(const std::string& s, const std::vector<T>& values, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (!is_code_point_start(s, i)) FUZZ_ASSERT(values[i] == values[i - 1]);
  }
}

// L2 the plain way: reverse code points, level by level.
std::vector<std::size_t> reference_order(const BidiParagraph& p, const std::string& s,
                                         const std::vector<std::uint8_t>& line) {
  std::vector<std::size_t> order;
  std::vector<std::uint8_t> levels;
  for (std::size_t i = p.start; i < p.end; ++i) {
    if (!is_code_point_start(s, i)) continue;
    order.push_back(i);
    levels.push_back(line[i - p.start]);
  }
  if (levels.empty()) return order;
  const unsigned highest = *std::max_element(levels.begin(), levels.end());
  const unsigned lowest_odd = *std::min_element(levels.begin(), levels.end()) | 1u;
  for (unsigned level = highest; level >= lowest_odd && level > 0; --level) {
    for (std::size_t i = 0; i < levels.size();) {
      if (levels[i] < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < levels.size() && levels[j] >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      std::reverse(levels.begin() + static_cast<std::ptrdiff_t>(i), levels.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t extra_options = data[0];  // low option bits for the cure() pass
  std::u32string codes;
  for (std::size_t i = 1; i < size && codes.size() < kMaxCodes; ++i) {
    if (data[i] < 0xC0) {
      codes.push_back(kAlphabet[data[i] % kAlphabetSize]);
    } else if (!codes.empty()) {
      codes.append(std::size_t(data[i] - 0xBF) * 2, codes.back());
    }
  }

  BidiText text;
  {
    glyphmend::bidi::ParagraphSplitter splitter(text, codes.size() * 4);
    for (char32_t c : codes) {
      const std::uint8_t k = glyphmend::bidi::class_of(c);
      if (k == glyphmend::bidi::kNotListed) continue;
      // As cure() admits it: whitespace from U+0080 up becomes a space.
      if (k == static_cast<std::uint8_t>(Class::WS) && c >= 0x80) c = U' ';
      splitter.push(c, static_cast<Class>(k));
    }
    splitter.finish();
  }
  const std::string& s = text.text;
  FUZZ_ASSERT(text.initial.size() == s.size() && text.current.size() == s.size());
  FUZZ_ASSERT(glyphmend::detail::is_valid_utf8(s));

  // Paragraphs tile the working text.
  std::size_t expected_start = 0;
  for (const BidiParagraph& p : text.paragraphs) {
    FUZZ_ASSERT(p.start == expected_start && p.start < p.end && p.end <= s.size());
    FUZZ_ASSERT(p.level <= 1);
    expected_start = p.end;
  }
  FUZZ_ASSERT(expected_start == s.size());

  const glyphmend::Options options{extra_options & ~std::uint32_t{glyphmend::option::disable_bidi}};
  std::string expected;
  std::vector<LevelRun> runs;
  std::vector<std::size_t> order;
  std::vector<std::uint8_t> line;
  for (const BidiParagraph& p : text.paragraphs) {
    auto explicit_error = glyphmend::bidi::resolve_explicit_levels(p, text, runs);
    FUZZ_ASSERT(!explicit_error);
    FUZZ_ASSERT(text.levels.size() == p.end);
    for (std::size_t i = p.start; i < p.end; ++i) {
      FUZZ_ASSERT(text.levels[i] >= p.level && text.levels[i] <= glyphmend::bidi::MAX_EXPLICIT_DEPTH);
    }
    check_uniform(s, text.levels, p.start, p.end);
    const bool skipped = p.in_logical_order();
    if (!skipped) {
      // Level runs tile the paragraph, on code point boundaries, each of one level.
      std::size_t at = 0;
      for (const LevelRun& r : runs) {
        FUZZ_ASSERT(r.start == at && r.start < r.end && p.start + r.end <= p.end);
        FUZZ_ASSERT(is_code_point_start(s, p.start + r.start));
        at = r.end;
      }
      FUZZ_ASSERT(at == p.end - p.start);
    }

    auto implicit_error = glyphmend::bidi::resolve_paragraph(p, text, runs);
    FUZZ_ASSERT(!implicit_error);
    for (std::size_t i = p.start; i < p.end; ++i) {
      FUZZ_ASSERT(text.levels[i] >= p.level && text.levels[i] <= glyphmend::bidi::MAX_IMPLICIT_DEPTH);
      if (!skipped) {
        const Class k = text.current[i];
        FUZZ_ASSERT(k == Class::L || k == Class::R || k == Class::EN || k == Class::AN || k == Class::BN);
      }
    }
    check_uniform(s, text.levels, p.start, p.end);
    check_uniform(s, text.current, p.start, p.end);

    auto order_error = glyphmend::bidi::visual_order(p, text, order, line);
    FUZZ_ASSERT(!order_error);
    FUZZ_ASSERT(line.size() == p.end - p.start);
    for (std::uint8_t level : line) FUZZ_ASSERT(level <= glyphmend::bidi::MAX_IMPLICIT_DEPTH);
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> starts;
    for (std::size_t i = p.start; i < p.end; ++i) {
      if (is_code_point_start(s, i)) starts.push_back(i);
    }
    FUZZ_ASSERT(sorted == starts);
    FUZZ_ASSERT(order == reference_order(p, s, line));
    for (std::size_t pos : order) {
      expected += glyphmend::detail::cure_char_inner(glyphmend::detail::decode(s, pos).code, options);
    }
  }

  // The whole cure over the same text (bidi on, some other bits from the input).
  std::string utf8;
  for (char32_t c : codes) glyphmend::detail::append_utf8(utf8, c);
  auto cured = glyphmend::cure(utf8, options);
  FUZZ_ASSERT(cured.ok());
  FUZZ_ASSERT(cured.value().str() == expected);
  return 0;
}
