// Paragraphs (P1-P3) and explicit levels (X1-X9, BD7) of the bidirectional
// algorithm, on byte offsets of the working text.
//
// Approach: the splitter sees each admitted code point once, while the
// working text is built, and resolves paragraph levels and FSI directions on
// the way with a stack of open isolates, so no second scan for the first
// strong character is needed. The explicit rules then walk each paragraph
// once with the directional status stack of X1, bounded at
// MAX_EXPLICIT_DEPTH; overflowing initiators are only counted (X5-X7), so a
// matching PDF or PDI never pops a valid entry.
//
// Compromise: X9 does not remove anything. Embedding and override characters
// and PDF take the current class BN and stay in place; BD7 simply ignores
// every set-aside character (initial class LRE, RLE, PDF, LRO, RLO, BN) when
// deciding where level runs break.
//
// Tested by bidi_paragraph_test.cpp and bidi_conformance_test.cpp.
#include "bidi/paragraph.h"

#include "util/utf8.h"

namespace glyphmend::bidi {
namespace {

enum class Status : std::uint8_t { Neutral, RightToLeftOverride, LeftToRightOverride, Isolate };

struct StatusEntry {
  Status status;
  std::uint8_t level;
};

}  // namespace

ParagraphSplitter::ParagraphSplitter(BidiText& out, std::size_t reserve) : out_(out) {
  out_.text.clear();
  out_.initial.clear();
  out_.current.clear();
  out_.levels.clear();
  out_.paragraphs.clear();
  out_.text.reserve(reserve);
  out_.initial.reserve(reserve);
}

void ParagraphSplitter::after_push(std::size_t offset, std::size_t next, Class k) {
  switch (k) {
    case Class::B:
      // P1: a paragraph separator ends its paragraph; P3 default level 0.
      out_.paragraphs.push_back({start_, next, static_cast<std::uint8_t>(level_ < 0 ? 0 : level_),
                                 left_to_right_only_, has_isolates_});
      start_ = next;
      level_ = -1;
      isolates_.clear();
      left_to_right_only_ = true;
      has_isolates_ = false;
      break;
    case Class::L:
    case Class::R:
    case Class::AL:
      if (k != Class::L) left_to_right_only_ = false;
      if (!isolates_.empty()) {
        // X5c: the innermost open FSI takes the direction of its first strong character.
        const std::size_t top = isolates_.back();
        if (out_.initial[top] == Class::FSI) {
          const Class resolved = k == Class::L ? Class::LRI : Class::RLI;
          const std::size_t n = lead_length(static_cast<unsigned char>(out_.text[top]));
          for (std::size_t i = 0; i < n; ++i) out_.initial[top + i] = resolved;
        }
      } else if (level_ < 0) {
        // P2, P3: the first strong character outside any isolate sets the level.
        level_ = k == Class::L ? 0 : 1;
      }
      break;
    case Class::AN:
    case Class::LRE:
    case Class::RLE:
    case Class::LRO:
    case Class::RLO:
      left_to_right_only_ = false;
      break;
    case Class::LRI:
    case Class::RLI:
    case Class::FSI:
      isolates_.push_back(offset);
      left_to_right_only_ = false;
      has_isolates_ = true;
      break;
    case Class::PDI:
      if (!isolates_.empty()) isolates_.pop_back();
      break;
    default:
      break;
  }
}

void ParagraphSplitter::finish() {
  if (start_ < out_.text.size()) {
    out_.paragraphs.push_back({start_, out_.text.size(), static_cast<std::uint8_t>(level_ < 0 ? 0 : level_),
                               left_to_right_only_, has_isolates_});
  }
  start_ = out_.text.size();
  out_.current = out_.initial;
  out_.levels.reserve(out_.text.size());
}

std::optional<CureError> resolve_explicit_levels(const BidiParagraph& paragraph, BidiText& text,
                                                 std::vector<LevelRun>& runs) {
  runs.clear();
  const std::size_t start = paragraph.start;
  const std::size_t end = paragraph.end;
  // Levels are appended paragraph by paragraph.
  text.levels.resize(start);
  text.levels.resize(end, paragraph.level);
  if (paragraph.in_logical_order()) return std::nullopt;

  const Class* initial = text.initial.data();
  Class* current = text.current.data();
  std::uint8_t* levels = text.levels.data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.text.data());

  // Without any explicit formatting character X1-X8 change nothing: every
  // level stays the paragraph level (BN included), no class is overridden,
  // and the paragraph is one level run. Prose takes this path.
  bool explicit_formatting = false;
  for (std::size_t i = start; i < end; ++i) {
    explicit_formatting |= static_cast<std::uint8_t>(initial[i]) >= static_cast<std::uint8_t>(Class::LRE);
  }
  if (!explicit_formatting) {
    runs.push_back({0, end - start});
    return std::nullopt;
  }

  // X1: the stack starts with the paragraph level; at most 125 entries above it.
  std::vector<StatusEntry> stack;
  stack.reserve(MAX_EXPLICIT_DEPTH + 2);
  stack.push_back({Status::Neutral, paragraph.level});
  std::int32_t overflow_isolates = 0;
  std::int32_t overflow_embeddings = 0;
  std::int32_t valid_isolates = 0;

  for (std::size_t i = start; i < end;) {
    const std::size_t n = lead_length(bytes[i]);
    const Class k = initial[i];
    if (stack.empty()) return CureError::MalformedStatusStack;
    switch (k) {
      case Class::LRE:
      case Class::RLE:
      case Class::LRO:
      case Class::RLO:
      case Class::LRI:
      case Class::RLI:
      case Class::FSI: {
        // X2-X5c: explicit embeddings, overrides and isolate initiators.
        const StatusEntry top = stack.back();
        const bool isolate = k == Class::LRI || k == Class::RLI || k == Class::FSI;
        levels[i] = top.level;
        if (isolate) {
          // X5a-X5c: the initiator itself is subject to the enclosing override.
          if (top.status == Status::LeftToRightOverride) current[i] = Class::L;
          if (top.status == Status::RightToLeftOverride) current[i] = Class::R;
        }
        const bool odd = k == Class::RLE || k == Class::RLO || k == Class::RLI;
        const unsigned next = odd ? ((top.level + 1u) | 1u) : ((top.level & ~1u) + 2u);
        if (next <= MAX_EXPLICIT_DEPTH && overflow_isolates == 0 && overflow_embeddings == 0) {
          Status status = Status::Neutral;
          if (k == Class::LRO) status = Status::LeftToRightOverride;
          if (k == Class::RLO) status = Status::RightToLeftOverride;
          if (isolate) status = Status::Isolate;
          stack.push_back({status, static_cast<std::uint8_t>(next)});
          if (isolate) {
            ++valid_isolates;
          } else {
            levels[i] = static_cast<std::uint8_t>(next);
          }
        } else if (isolate) {
          ++overflow_isolates;
        } else if (overflow_isolates == 0) {
          ++overflow_embeddings;
        }
        // X9: embeddings and overrides are treated as boundary neutrals from now on.
        if (!isolate) current[i] = Class::BN;
        break;
      }
      case Class::PDF:
        // X7: pop a valid embedding or override, never an isolate entry.
        if (overflow_isolates > 0) {
        } else if (overflow_embeddings > 0) {
          --overflow_embeddings;
        } else if (stack.back().status != Status::Isolate && stack.size() >= 2) {
          stack.pop_back();
        }
        if (stack.empty()) return CureError::MalformedStatusStack;
        levels[i] = stack.back().level;
        current[i] = Class::BN;
        break;
      case Class::PDI: {
        // X6a: close the matching isolate and everything opened inside it.
        if (overflow_isolates > 0) {
          --overflow_isolates;
        } else if (valid_isolates > 0) {
          while (!stack.empty()) {
            const Status popped = stack.back().status;
            stack.pop_back();
            if (popped == Status::Isolate) break;
          }
          overflow_embeddings = 0;
          --valid_isolates;
        }
        if (stack.empty()) return CureError::MalformedStatusStack;
        const StatusEntry top = stack.back();
        levels[i] = top.level;
        if (top.status == Status::LeftToRightOverride) current[i] = Class::L;
        if (top.status == Status::RightToLeftOverride) current[i] = Class::R;
        break;
      }
      case Class::B:
        // X8: the separator keeps the paragraph level.
        break;
      case Class::BN:
        // X9 keeps BN in place; no override applies to it.
        levels[i] = stack.back().level;
        break;
      default: {
        // X6: everything else takes the embedding level and the override.
        const StatusEntry top = stack.back();
        levels[i] = top.level;
        if (top.status == Status::LeftToRightOverride) current[i] = Class::L;
        if (top.status == Status::RightToLeftOverride) current[i] = Class::R;
        break;
      }
    }
    for (std::size_t j = 1; j < n; ++j) {
      levels[i + j] = levels[i];
      current[i + j] = current[i];
    }
    i += n;
  }

  // BD7: level runs; only characters that X9 keeps decide where a run breaks.
  // Counted first and reserved exactly: a text whose level changes every few
  // bytes has a run per few bytes, and a doubling vector would hold up to
  // three times the final size while it grows.
  {
    std::size_t count = 1;
    std::uint8_t level = levels[start];
    for (std::size_t i = start; i < end; i += lead_length(bytes[i])) {
      if (i == start || is_set_aside(initial[i]) || levels[i] == level) continue;
      ++count;
      level = levels[i];
    }
    if (runs.capacity() < count) std::vector<LevelRun>().swap(runs);  // not copied when reserved
    runs.reserve(count);
  }
  std::size_t run_start = 0;
  std::uint8_t run_level = levels[start];
  for (std::size_t i = start; i < end; i += lead_length(bytes[i])) {
    if (i == start || is_set_aside(initial[i]) || levels[i] == run_level) continue;
    runs.push_back({run_start, i - start});
    run_start = i - start;
    run_level = levels[i];
  }
  runs.push_back({run_start, end - start});
  return std::nullopt;
}

std::optional<CureError> resolve_all(BidiText& text) {
  std::vector<LevelRun> runs;
  for (const BidiParagraph& paragraph : text.paragraphs) {
    if (auto error = resolve_explicit_levels(paragraph, text, runs)) return error;
    if (auto error = resolve_paragraph(paragraph, text, runs)) return error;
  }
  return std::nullopt;
}

std::optional<CureError> resolve_text(const std::u32string& codes, BidiText& out) {
  ParagraphSplitter splitter(out, codes.size() * 4);
  for (char32_t c : codes) {
    const std::uint8_t k = class_of(c);
    if (k == kNotListed || !detail::is_scalar_value(c)) continue;
    splitter.push(c, static_cast<Class>(k));
  }
  splitter.finish();
  return resolve_all(out);
}

}  // namespace glyphmend::bidi
