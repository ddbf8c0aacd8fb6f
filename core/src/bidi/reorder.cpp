// Line levels (L1) and visual order (L2) of a paragraph.
//
// The whole paragraph is one line: the cure never breaks lines. L1 works on a
// copy of the resolved levels, so the levels themselves stay as I1/I2 left
// them. L2 reverses whole runs of equal level; the characters inside an odd
// run are reversed only when they are emitted (for_each_visual_code_point),
// so no character is moved twice.
//
// Compromise: characters set aside by X9 (embeddings, overrides, PDF, BN)
// are still in the text. L1 gives them the level of the character before
// them and lets them join a trailing stretch of whitespace, as UAX #9
// suggests for implementations that retain them (section 5.2). No mirroring
// (L4) and no reordering of marks (L3) takes place.
//
// Tested by bidi_implicit_test.cpp and bidi_conformance_test.cpp.
#include "bidi/paragraph.h"

#include <algorithm>

namespace glyphmend::bidi {

void line_levels(const BidiParagraph& paragraph, const BidiText& text, std::vector<std::uint8_t>& line) {
  const std::size_t start = paragraph.start;
  const std::size_t end = paragraph.end;
  line.assign(text.levels.begin() + static_cast<std::ptrdiff_t>(start),
              text.levels.begin() + static_cast<std::ptrdiff_t>(end));
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.text.data());
  const auto reset = [&](std::size_t from, std::size_t to) {
    std::fill(line.begin() + static_cast<std::ptrdiff_t>(from - start),
              line.begin() + static_cast<std::ptrdiff_t>(to - start), paragraph.level);
  };
  std::uint8_t previous = paragraph.level;
  bool pending = true;  // a stretch that L1 may reset, from pending_start
  std::size_t pending_start = start;
  for (std::size_t i = start; i < end;) {
    const std::size_t n = lead_length(bytes[i]);
    switch (text.initial[i]) {
      case Class::B:
      case Class::S:
        // L1 1-3: separators, and the whitespace and isolate formatting
        // characters before them, take the paragraph level.
        reset(pending ? pending_start : i, i + n);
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
        std::fill(line.begin() + static_cast<std::ptrdiff_t>(i - start),
                  line.begin() + static_cast<std::ptrdiff_t>(i + n - start), previous);
        break;
      default:
        pending = false;
        break;
    }
    previous = line[i - start];
    i += n;
  }
  // L1 4: whitespace and isolate formatting characters at the end of the line.
  if (pending) reset(pending_start, end);
}

std::optional<CureError> visual_runs(const std::vector<std::uint8_t>& line, std::vector<VisualRun>& runs) {
  runs.clear();
  if (line.empty()) return std::nullopt;
  // Reserve the exact number of runs: a text whose level changes at every
  // character has a run per character, and letting the vector double would
  // hold up to three times its final size while it grows.
  std::size_t count = 1;
  for (std::size_t i = 1; i < line.size(); ++i) count += line[i] != line[i - 1];
  runs.reserve(count);
  std::uint8_t lowest = line[0];
  std::uint8_t highest = line[0];
  std::size_t run_start = 0;
  for (std::size_t i = 1; i <= line.size(); ++i) {
    if (i == line.size() || line[i] != line[run_start]) {
      runs.push_back({run_start, i, line[run_start]});
      lowest = std::min(lowest, line[run_start]);
      highest = std::max(highest, line[run_start]);
      run_start = i;
    }
  }
  // L2: from the highest level down to the lowest odd level, reverse every
  // maximal sequence of runs at that level or above.
  const unsigned lowest_odd = lowest | 1u;
  if (lowest_odd > MAX_IMPLICIT_DEPTH) return CureError::ImplicitDepthExceeded;
  if (highest < lowest_odd) return std::nullopt;
  for (unsigned level = highest; level >= lowest_odd; --level) {
    std::size_t i = 0;
    while (i < runs.size()) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return std::nullopt;
}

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
