// The Unicode Bidirectional Algorithm (UAX #9) as the cure runs it.
//
// Everything works on byte offsets of one UTF-8 working text: each array has
// one entry per byte, and all bytes of a code point carry the same values, so
// no table from characters to byte positions is ever built.
//
// Rule spans:
//   ParagraphSplitter            P1, P2, P3 and the first-strong part of X5c
//   resolve_explicit_levels      X1 to X8, X9 (set-aside classes become BN), BD7
//   resolve_paragraph            BD13/X10, W2 to W7, BD16/N0, N1, N2, I1, I2
//                                (implicit.cpp), after resolve_explicit_levels
//   line_levels, visual_runs     L1 and L2 (reorder.cpp)
//   for_each_visual_code_point   emission in visual order
// Departures from UAX #9, all deliberate:
//   - the whole paragraph is one line (no line breaking);
//   - there is no class NSM (the cure drops nonspacing marks), so W1 and the
//     NSM clauses of N0 never apply;
//   - no mirroring (L4) and no special placement of marks (L3);
//   - characters set aside by X9 are not removed: they keep a position, take
//     the class BN and, after I1/I2, the level of the byte before them; L1
//     gives them the level of the character before them;
//   - the weak rules run in one pass with pending lists, which fixes the
//     order in which W4, W5 and W6 see each other's results;
//   - the bracket stack holds 63 entries; the pairs found before it overflows
//     are kept.
//
// Nothing here calls the character cure, so the algorithm can be run and
// inspected on its own (see resolve_text and visual_order, used by the
// conformance tests); emit_paragraph in emit.cpp joins the two.
//
// Tested by bidi_paragraph_test.cpp, bidi_implicit_test.cpp,
// bidi_conformance_test.cpp and bidi_reference_test.cpp.
#ifndef GLYPHMEND_BIDI_PARAGRAPH_H_
#define GLYPHMEND_BIDI_PARAGRAPH_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bidi/class.h"
#include "glyphmend/error.h"
#include "util/utf8.h"

namespace glyphmend::bidi {

inline constexpr std::uint8_t MAX_EXPLICIT_DEPTH = 125;
inline constexpr std::uint8_t MAX_IMPLICIT_DEPTH = 126;
// Bracket pairs are identified with a stack of at most this many openers.
inline constexpr std::size_t kBracketStackDepth = 63;

struct BidiParagraph {
  std::size_t start = 0;  // byte offset of the first byte
  std::size_t end = 0;    // byte offset after the last byte (a B belongs to the paragraph it ends)
  std::uint8_t level = 0;  // paragraph embedding level, 0 or 1
  // No R, AL, AN, LRE, RLE, LRO, RLO, LRI, RLI or FSI: at level 0 nothing to resolve.
  bool left_to_right_only = true;
  bool has_isolates = false;  // holds an LRI, RLI or FSI
  // Left-to-right only at level 0: every level is 0, so resolution, L1 and
  // L2 are skipped and the paragraph is emitted in logical order.
  bool in_logical_order() const noexcept { return level == 0 && left_to_right_only; }
  bool operator==(const BidiParagraph&) const noexcept = default;
};

// The working text and its per-byte arrays, shared by every paragraph.
struct BidiText {
  std::string text;
  std::vector<Class> initial;       // classes after paragraph splitting (FSI resolved)
  std::vector<Class> current;       // rewritten by X1-X9, W, N0, N1-N2
  std::vector<std::uint8_t> levels;  // explicit, then implicit levels
  std::vector<BidiParagraph> paragraphs;
};

// A byte range [start, end) relative to the start of its paragraph.
struct LevelRun {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const LevelRun&) const noexcept = default;
};

// An isolating run sequence as the rules see it: its level runs, in
// sequence order and never empty, held elsewhere (by the paragraph's level
// runs themselves when the sequence is one run).
struct SequenceView {
  std::span<const LevelRun> runs;
  Class sos = Class::L;
  Class eos = Class::L;
};

struct IsolatingRunSequence {
  std::vector<LevelRun> runs;  // in sequence order, never empty
  Class sos = Class::L;
  Class eos = Class::L;
  SequenceView view() const noexcept { return {runs, sos, eos}; }
};

// P1-P3: builds the working text, its initial classes and the paragraphs, one
// admitted code point at a time. An FSI is rewritten to LRI or RLI when the
// first strong character met while it is the innermost open isolate is L or
// R/AL (X5c); one that meets none stays FSI and is treated as LRI.
class ParagraphSplitter {
 public:
  // `out` is cleared; its text and class array are reserved at `reserve` bytes.
  ParagraphSplitter(BidiText& out, std::size_t reserve);
  // Appends `code` (a scalar value) with class `k`.
  void push(char32_t code, Class k) {
    const std::size_t offset = out_.text.size();
    detail::append_utf8(out_.text, code);
    const std::size_t next = out_.text.size();
    for (std::size_t i = offset; i < next; ++i) out_.initial.push_back(k);
    if (!is_quiet_letter(k)) after_push(offset, next, k);
  }
  // Appends every code point of the UTF-8 bytes [p, end) (ill-formed
  // sequences decode to U+FFFD per maximal subpart): an ASCII byte with its
  // entry in `ascii` (a class value, kNotListed to drop it), any other code
  // point as `admit(code)` returns it, an object with members `code` (the
  // code point to append) and `cls` (its class value, kNotListed to drop
  // it). The bulk form of push(): the working text and the
  // class array are sized once and written in place. They only grow past the
  // input length when ill-formed bytes become the three bytes of U+FFFD.
  template <typename Admit>
  void push_utf8(const unsigned char* p, const unsigned char* end, const std::uint8_t (&ascii)[128],
                 Admit&& admit) {
    std::size_t w = out_.text.size();
    std::size_t room = w + static_cast<std::size_t>(end - p);
    out_.text.resize(room);
    out_.initial.resize(room);
    char* text = out_.text.data();
    Class* initial = out_.initial.data();
    while (p < end) {
      if (*p < 0x80) {
        // A run of ASCII. Of the ASCII classes only B and L change the
        // splitting state, and L only while the level is open or an isolate
        // is. Every byte is written; a dropped one is overwritten next.
        bool l_matters = level_ < 0 || !isolates_.empty();
        do {
          const std::uint8_t k = ascii[*p];
          text[w] = static_cast<char>(*p++);
          initial[w] = static_cast<Class>(k);
          if (k == static_cast<std::uint8_t>(Class::B) || (k == static_cast<std::uint8_t>(Class::L) && l_matters)) {
            after_push(w, w + 1, static_cast<Class>(k));
            l_matters = level_ < 0 || !isolates_.empty();
          }
          if (k != kNotListed) ++w;  // predictable, unlike w += (k != kNotListed)
        } while (p < end && *p < 0x80);
        continue;
      }
      if (*p >= 0xC2 && *p <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        // A well-formed two-byte sequence that stays as it is: copied.
        const char32_t c = char32_t(*p & 0x1F) << 6 | char32_t(p[1] & 0x3F);
        const auto a = admit(c);
        if (a.cls == kNotListed) {
          p += 2;
          continue;
        }
        if (a.code == c) {
          const Class k = static_cast<Class>(a.cls);
          text[w] = static_cast<char>(p[0]);
          text[w + 1] = static_cast<char>(p[1]);
          initial[w] = k;
          initial[w + 1] = k;
          p += 2;
          if (!is_quiet_letter(k)) after_push(w, w + 2, k);
          w += 2;
          continue;
        }
      }
      const detail::Decoded d = detail::decode(p, end);
      p += d.len;
      const auto a = admit(d.code);
      if (a.cls == kNotListed) continue;
      const char32_t c = a.code;
      const Class k = static_cast<Class>(a.cls);
      const std::size_t n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
      // Room for this code point and, one byte each, the rest of the input
      // (which the ASCII bytes rely on).
      const std::size_t need = w + n + static_cast<std::size_t>(end - p);
      if (need > room) {
        room = std::max(2 * room, need);
        out_.text.resize(room);
        out_.initial.resize(room);
        text = out_.text.data();
        initial = out_.initial.data();
      }
      switch (n) {
        case 1:
          text[w] = static_cast<char>(c);
          break;
        case 2:
          text[w] = static_cast<char>(0xC0 | (c >> 6));
          text[w + 1] = static_cast<char>(0x80 | (c & 0x3F));
          break;
        case 3:
          text[w] = static_cast<char>(0xE0 | (c >> 12));
          text[w + 1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          text[w + 2] = static_cast<char>(0x80 | (c & 0x3F));
          break;
        default:
          text[w] = static_cast<char>(0xF0 | (c >> 18));
          text[w + 1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
          text[w + 2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          text[w + 3] = static_cast<char>(0x80 | (c & 0x3F));
          break;
      }
      initial[w] = k;  // n stores, without a loop or a call
      if (n > 1) initial[w + 1] = k;
      if (n > 2) initial[w + 2] = k;
      if (n > 3) initial[w + 3] = k;
      if (!is_quiet_letter(k)) after_push(w, w + n, k);
      w += n;
    }
    out_.text.resize(w);
    out_.initial.resize(w);
  }
  // Closes the last paragraph and copies the initial classes to the current ones.
  void finish();

 private:
  // Updates the splitting state for the code point at [offset, next).
  void after_push(std::size_t offset, std::size_t next, Class k);
  // True for a letter that cannot change the splitting state: the level is
  // known, no isolate is open, and R or AL already made the paragraph more
  // than left to right. The common case of prose.
  bool is_quiet_letter(Class k) const noexcept {
    if (k != Class::R && k != Class::AL && k != Class::L) return false;
    return level_ >= 0 && isolates_.empty() && (k == Class::L || !left_to_right_only_);
  }

  BidiText& out_;
  std::size_t start_ = 0;
  int level_ = -1;  // undetermined
  bool left_to_right_only_ = true;
  bool has_isolates_ = false;
  std::vector<std::size_t> isolates_;  // offsets of open isolate initiators
};

// X1-X8, X9 and BD7 for one paragraph: appends its levels to text.levels
// (paragraphs must be resolved in order), rewrites its current classes and
// fills `runs`. A left-to-right-only paragraph at level 0 gets its levels and
// no runs. Fails only with MalformedStatusStack, which no input reaches.
[[nodiscard]] std::optional<CureError> resolve_explicit_levels(const BidiParagraph& paragraph, BidiText& text,
                                                               std::vector<LevelRun>& runs);

// BD13 and X10: the isolating run sequences of a paragraph from its level runs.
[[nodiscard]] std::optional<CureError> build_run_sequences(const BidiParagraph& paragraph, const BidiText& text,
                                                           const std::vector<LevelRun>& runs,
                                                           std::vector<IsolatingRunSequence>& sequences);

// A bracket pair found by BD16: first bytes of both brackets (absolute
// offsets) and the indexes of the level runs of the sequence holding them.
struct BracketPair {
  std::size_t open = 0;
  std::size_t close = 0;
  std::size_t open_run = 0;
  std::size_t close_run = 0;
  bool operator==(const BracketPair&) const noexcept = default;
};

// BD16: the bracket pairs of a sequence (current class ON only), sorted by
// opening bracket. Identification stops for the rest of the sequence at an
// opening bracket that finds the 63-entry stack full.
void identify_bracket_pairs(const BidiParagraph& paragraph, const BidiText& text,
                            const IsolatingRunSequence& sequence, std::vector<BracketPair>& pairs);

// W2-W7, BD16/N0 and N1-N2 over one sequence: rewrite its current classes.
void apply_weak_rules(const BidiParagraph& paragraph, BidiText& text, const SequenceView& sequence);
void apply_bracket_rule(const BidiParagraph& paragraph, BidiText& text, const SequenceView& sequence);
void apply_neutral_rules(const BidiParagraph& paragraph, BidiText& text, const SequenceView& sequence);

// I1-I2 for a paragraph, then set-aside characters take the previous byte's level.
[[nodiscard]] std::optional<CureError> apply_implicit_levels(const BidiParagraph& paragraph, BidiText& text);

// Explicit and implicit resolution of one paragraph (after resolve_explicit_levels
// has appended its levels), skipping a left-to-right-only paragraph at level 0.
// In a paragraph with isolates, `runs` is left reordered (the runs of each
// isolating run sequence together).
[[nodiscard]] std::optional<CureError> resolve_paragraph(const BidiParagraph& paragraph, BidiText& text,
                                                         std::vector<LevelRun>& runs);

// Every paragraph of `text` (already split), in order: explicit and implicit levels.
[[nodiscard]] std::optional<CureError> resolve_all(BidiText& text);

// Splits and resolves a sequence of code points (each must be listed in the
// class table; unlisted ones are skipped). For tests and tools.
[[nodiscard]] std::optional<CureError> resolve_text(const std::u32string& codes, BidiText& out);

// L1: the line levels of a paragraph (the whole paragraph is one line),
// absolute byte offsets; `line` is resized to the paragraph's length.
void line_levels(const BidiParagraph& paragraph, const BidiText& text, std::vector<std::uint8_t>& line);
// L1 written over the paragraph's own entries of text.levels, for when the
// resolved levels are no longer needed (the cure, before emission).
void line_levels_in_place(const BidiParagraph& paragraph, BidiText& text);

struct VisualRun {
  std::size_t start = 0;  // byte offsets relative to the paragraph
  std::size_t end = 0;
  std::uint8_t level = 0;
};

// L2: the paragraph cut into runs of equal line level, in visual order.
// Fails with ImplicitDepthExceeded when the lowest odd level passes 126.
[[nodiscard]] std::optional<CureError> visual_runs(const std::vector<std::uint8_t>& line,
                                                   std::vector<VisualRun>& runs);

// The same runs as their first byte only: the run's level is the line level
// at `start`, and it ends where the line level changes (the runs are
// maximal). The cure's form, with 32-bit offsets for any paragraph shorter
// than 4 GiB. A text whose level changes at every other byte has a run per
// two bytes, so the size of a run decides the cure's peak memory there.
template <typename Offset>
struct CompactVisualRun {
  Offset start = 0;  // byte offset relative to the paragraph
};
template <typename Offset>
[[nodiscard]] std::optional<CureError> visual_runs(const std::uint8_t* line, std::size_t size,
                                                   std::vector<CompactVisualRun<Offset>>& runs);

// Byte length of the UTF-8 sequence that starts with lead byte `b` (valid UTF-8).
inline std::size_t lead_length(unsigned char b) noexcept {
  return std::size_t((0xE5000000u >> ((b >> 4) << 1)) & 3u) + 1;
}

// The end of the stretch of equal levels that starts at `start` in
// [levels, levels + size): the first offset after it with another level, or
// size. Eight levels at a time while they all match. L2 cuts visual runs
// with it, and emission finds where a compact run ends.
inline std::size_t level_run_end(const std::uint8_t* levels, std::size_t start, std::size_t size) noexcept {
  const std::uint8_t level = levels[start];
  const std::uint64_t same = level * 0x0101010101010101ull;
  std::size_t end = start + 1;
  while (end + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, levels + end, 8);
    if (word != same) break;
    end += 8;
  }
  while (end < size && levels[end] == level) ++end;
  return end;
}

// Calls f(byte offset) for the first byte of every code point of the
// paragraph, in visual order: odd runs from last to first.
template <typename F>
void for_each_visual_code_point(const BidiParagraph& paragraph, std::string_view text,
                                const std::vector<VisualRun>& runs, F&& f) {
  for (const VisualRun& run : runs) {
    const std::size_t a = paragraph.start + run.start;
    const std::size_t b = paragraph.start + run.end;
    if ((run.level & 1) == 0) {
      for (std::size_t i = a; i < b;) {
        const std::size_t n = lead_length(static_cast<unsigned char>(text[i]));
        f(i);
        i += n;
      }
    } else {
      for (std::size_t i = b; i > a;) {
        --i;
        while (i > a && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
        f(i);
      }
    }
  }
}

// The first bytes of the paragraph's code points in visual order, with the
// line level of each code point in logical order: the whole of L1 and L2.
[[nodiscard]] std::optional<CureError> visual_order(const BidiParagraph& paragraph, const BidiText& text,
                                                    std::vector<std::size_t>& order,
                                                    std::vector<std::uint8_t>& line);

}  // namespace glyphmend::bidi

#endif  // GLYPHMEND_BIDI_PARAGRAPH_H_
