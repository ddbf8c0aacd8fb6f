// Line levels (L1) and visual order (L2) of a paragraph.
//
// The whole paragraph is one line: the cure never breaks lines. L1 works on a
// copy of the resolved levels (line_levels, so the levels themselves stay as
// I1/I2 left them) or, for the cure, over them (line_levels_in_place: no
// copy). L2 reverses whole runs of equal level; the characters inside an odd
// run are reversed only when they are emitted (for_each_visual_code_point),
// so no character is moved twice. The cure's runs (CompactVisualRun) are
// four bytes, their first byte only: level and end come from the line
// levels, which emission keeps.
//
// Compromise: characters set aside by X9 (embeddings, overrides, PDF, BN)
// are still in the text. L1 gives them the level of the character before
// them and lets them join a trailing stretch of whitespace, as UAX #9
// suggests for implementations that retain them (section 5.2). No mirroring
// (L4) and no reordering of marks (L3) takes place.
//
// Both walk the paragraph byte by byte (all bytes of a code point share class
// and level), skipping eight bytes at a time where nothing can change: L1
// over words of classes it ignores, L2 over words of one level.
//
// Tested by bidi_implicit_test.cpp and bidi_conformance_test.cpp.
#include "bidi/paragraph.h"

#include <algorithm>
#include <cstring>

namespace glyphmend::bidi {

namespace {

// L1 over the n levels `levels` of a paragraph at `paragraph_level`, whose
// initial classes are `initial`, in place.
void apply_line_rule(std::uint8_t paragraph_level, const Class* initial, std::uint8_t* levels, std::size_t n) {
  // Implementation note: the walk goes byte by byte. All bytes of a code
  // point share a class, the resets cover whole code points, and a retained
  // X9 character's bytes each take the level of the byte before, which for
  // its first byte is the last byte of the code point before it; so this
  // equals the walk by code points.
  bool pending = true;  // a stretch that L1 may reset, from pending_start
  std::size_t pending_start = 0;
  // The classes that L1 acts on; every other class ends a pending stretch.
  constexpr std::uint32_t acted_on =
      1u << unsigned(Class::B) | 1u << unsigned(Class::S) | 1u << unsigned(Class::WS) |
      1u << unsigned(Class::LRI) | 1u << unsigned(Class::RLI) | 1u << unsigned(Class::FSI) |
      1u << unsigned(Class::PDI) | 1u << unsigned(Class::LRE) | 1u << unsigned(Class::RLE) |
      1u << unsigned(Class::PDF) | 1u << unsigned(Class::LRO) | 1u << unsigned(Class::RLO) |
      1u << unsigned(Class::BN);
  for (std::size_t i = 0; i < n; ++i) {
    if (((acted_on >> unsigned(initial[i])) & 1u) == 0) {
      pending = false;
      // Eight bytes at a time while none is acted on (all classes are below
      // 22: the per-byte sums never carry). The classes skipped are ON, ET,
      // ES, CS, EN, L, R, AN and AL (3..8, 10..12).
      while (i + 9 <= n) {
        std::uint64_t word;
        std::memcpy(&word, initial + i + 1, 8);
        constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
        const std::uint64_t ge3 = (word + (0x80 - 3) * ones) & high;
        const std::uint64_t ge9 = (word + (0x80 - 9) * ones) & high;
        const std::uint64_t ge10 = (word + (0x80 - 10) * ones) & high;
        const std::uint64_t ge13 = (word + (0x80 - 13) * ones) & high;
        const std::uint64_t skipped = (ge3 & ~ge9) | (ge10 & ~ge13);
        if (skipped != high) break;
        i += 8;
      }
      continue;
    }
    switch (initial[i]) {
      case Class::B:
      case Class::S:
        // L1 1-3: separators, and the whitespace and isolate formatting
        // characters before them, take the paragraph level.
        std::fill(levels + (pending ? pending_start : i), levels + i + 1, paragraph_level);
        pending = false;
        break;
      case Class::WS:
      case Class::LRI:
      case Class::RLI:
      case Class::FSI:
      case Class::PDI:
        if (!pending) {
          pending = true;
          pending_start = i;
        }
        break;
      case Class::LRE:
      case Class::RLE:
      case Class::PDF:
      case Class::LRO:
      case Class::RLO:
      case Class::BN:
        // Retained X9 characters follow the character before them.
        if (!pending) {
          pending = true;
          pending_start = i;
        }
        levels[i] = i == 0 ? paragraph_level : levels[i - 1];
        break;
      default:
        pending = false;
        break;
    }
  }
  // L1 4: whitespace and isolate formatting characters at the end of the line.
  if (pending) std::fill(levels + pending_start, levels + n, paragraph_level);
}

}  // namespace

void line_levels(const BidiParagraph& paragraph, const BidiText& text, std::vector<std::uint8_t>& line) {
  line.assign(text.levels.begin() + static_cast<std::ptrdiff_t>(paragraph.start),
              text.levels.begin() + static_cast<std::ptrdiff_t>(paragraph.end));
  apply_line_rule(paragraph.level, text.initial.data() + paragraph.start, line.data(), line.size());
}

void line_levels_in_place(const BidiParagraph& paragraph, BidiText& text) {
  apply_line_rule(paragraph.level, text.initial.data() + paragraph.start, text.levels.data() + paragraph.start,
                  paragraph.end - paragraph.start);
}

namespace {

inline std::uint8_t level_of(const std::uint8_t*, const VisualRun& run) noexcept { return run.level; }
template <typename Offset>
inline std::uint8_t level_of(const std::uint8_t* line, const CompactVisualRun<Offset>& run) noexcept {
  return line[run.start];
}
inline VisualRun make_run(std::size_t start, std::size_t end, std::uint8_t level, const VisualRun*) noexcept {
  return {start, end, level};
}
template <typename Offset>
inline CompactVisualRun<Offset> make_run(std::size_t start, std::size_t, std::uint8_t,
                                         const CompactVisualRun<Offset>*) noexcept {
  return {static_cast<Offset>(start)};
}

// L2 over the line levels [levels, levels + size), for either kind of run.
template <typename Run>
std::optional<CureError> build_visual_runs(const std::uint8_t* levels, std::size_t size, std::vector<Run>& runs) {
  runs.clear();
  if (size == 0) return std::nullopt;
  // Reserve the exact number of runs: a text whose level changes at every
  // character has a run per character, and letting the vector double would
  // hold up to three times its final size while it grows.
  std::size_t count = 1;
  for (std::size_t i = 1; i < size; ++i) count += levels[i] != levels[i - 1];
  runs.reserve(count);
  std::uint8_t lowest = levels[0];
  std::uint8_t highest = levels[0];
  for (std::size_t run_start = 0; run_start < size;) {
    const std::size_t end = level_run_end(levels, run_start, size);
    runs.push_back(make_run(run_start, end, levels[run_start], static_cast<const Run*>(nullptr)));
    lowest = std::min(lowest, levels[run_start]);
    highest = std::max(highest, levels[run_start]);
    run_start = end;
  }
  // L2: from the highest level down to the lowest odd level, reverse every
  // maximal sequence of runs at that level or above.
  const unsigned lowest_odd = lowest | 1u;
  if (lowest_odd > MAX_IMPLICIT_DEPTH) return CureError::ImplicitDepthExceeded;
  if (highest < lowest_odd) return std::nullopt;
  for (unsigned level = highest; level >= lowest_odd; --level) {
    std::size_t i = 0;
    while (i < runs.size()) {
      if (level_of(levels, runs[i]) < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && level_of(levels, runs[j]) >= level) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<CureError> visual_runs(const std::vector<std::uint8_t>& line, std::vector<VisualRun>& runs) {
  return build_visual_runs(line.data(), line.size(), runs);
}

template <typename Offset>
std::optional<CureError> visual_runs(const std::uint8_t* line, std::size_t size,
                                     std::vector<CompactVisualRun<Offset>>& runs) {
  return build_visual_runs(line, size, runs);
}
template std::optional<CureError> visual_runs(const std::uint8_t*, std::size_t,
                                              std::vector<CompactVisualRun<std::uint32_t>>&);
template std::optional<CureError> visual_runs(const std::uint8_t*, std::size_t,
                                              std::vector<CompactVisualRun<std::size_t>>&);

std::optional<CureError> visual_order(const BidiParagraph& paragraph, const BidiText& text,
                                      std::vector<std::size_t>& order, std::vector<std::uint8_t>& line) {
  order.clear();
  line_levels(paragraph, text, line);
  std::vector<VisualRun> runs;
  if (auto error = visual_runs(line, runs)) return error;
  for_each_visual_code_point(paragraph, text.text, runs, [&](std::size_t pos) { order.push_back(pos); });
  return std::nullopt;
}

}  // namespace glyphmend::bidi
