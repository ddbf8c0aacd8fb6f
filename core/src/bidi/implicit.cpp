// Isolating run sequences (BD13, X10), weak types (W2-W7), paired brackets
// (BD16, N0), neutrals (N1, N2) and implicit levels (I1, I2).
//
// Approach: the rules walk the level runs of a sequence in place, so a
// sequence is never copied into a separate index array. A sequence is a view
// (SequenceView) of level runs: without isolates each level run is one;
// with isolates the level runs are first permuted in place so that those of
// each sequence lie together. Sequences are resolved one after another, in
// any order (each reads and writes only its own classes), so no list of
// sequences is kept. Bracket pairs are resolved a batch at a time, whenever
// the bracket stack empties, so the pair list holds the pairs of one
// outermost bracket at most. All bytes of a code
// point always share one class, so a rule may decide once per code point
// and write every byte, or visit every byte, with the same result. W2-W6
// (which look around a code point) use a cursor (run index, byte offset)
// that steps one code point at a time; W7, N0's bracket scan, N1/N2 and
// I1/I2 go byte by byte.
//
// Speed: prose is mostly letters and spaces, which most rules leave alone,
// so each walk skips what cannot change anything eight bytes at a time (byte
// tests on 64-bit words): stretches of classes that W2-W6 ignore, words
// without EN for W7, without ON for the bracket scan, without a neutral for
// N1/N2, and without a set-aside character for I1/I2 (whose raises are then
// computed for the eight bytes at once). Each skip is noted where it is made.
//
// Compromises (see paragraph.h for the full list):
//   - W1 is absent: no NSM reaches the resolver.
//   - W2 to W7 run in one pass with pending lists of ET and BN positions
//     instead of one pass per rule; W4 decides a separator when it is
//     reached, looking ahead past set-aside characters for the next class.
//   - Characters set aside by X9 stay in the text as BN: rules skip them
//     where UAX #9 would not see them, and they join the class of the
//     separator or bracket beside them when that is resolved.
//   - BD16 stops identifying at the 64th unmatched opening bracket, keeping
//     the pairs found before.
//
// Tested by bidi_implicit_test.cpp, bidi_conformance_test.cpp and
// bidi_reference_test.cpp.
#include "bidi/paragraph.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "util/utf8.h"

namespace glyphmend::bidi {
namespace {

inline bool is_isolate_initiator(Class k) noexcept {
  return k == Class::LRI || k == Class::RLI || k == Class::FSI;
}

inline bool is_neutral_or_isolate(Class k) noexcept {
  constexpr std::uint32_t mask = 1u << unsigned(Class::B) | 1u << unsigned(Class::S) | 1u << unsigned(Class::WS) |
                                 1u << unsigned(Class::ON) | 1u << unsigned(Class::BN) | 1u << unsigned(Class::LRI) |
                                 1u << unsigned(Class::RLI) | 1u << unsigned(Class::FSI) | 1u << unsigned(Class::PDI);
  return (mask >> unsigned(k)) & 1u;
}

// Classes that the weak rules W2-W6 neither change nor wait on: a code point
// of one of them only ends pending lists and sets the previous classes (and
// L and R clear the AL flag).
inline bool is_weak_inert(Class k) noexcept {
  constexpr std::uint32_t mask = 1u << unsigned(Class::B) | 1u << unsigned(Class::S) | 1u << unsigned(Class::WS) |
                                 1u << unsigned(Class::ON) | 1u << unsigned(Class::L) | 1u << unsigned(Class::R) |
                                 1u << unsigned(Class::AN) | 1u << unsigned(Class::LRI) |
                                 1u << unsigned(Class::RLI) | 1u << unsigned(Class::FSI) | 1u << unsigned(Class::PDI);
  return (mask >> unsigned(k)) & 1u;
}

// Eight bytes at a time. Class bytes are below 22 and levels below 128, so
// the per-byte sums below never carry into the next byte, and each test
// leaves exactly bit 7 of every byte for which it holds.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

inline std::uint64_t load8(const void* p) noexcept {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
// Bytes of `v` (each below 0x80) at least `c` (1..0x80).
inline std::uint64_t bytes_at_least(std::uint64_t v, unsigned c) noexcept {
  return (v + (0x80u - c) * kOnes) & kHigh;
}
// Bytes of `v` (each below 0x80) equal to `c` (below 0x80).
inline std::uint64_t bytes_equal(std::uint64_t v, unsigned c) noexcept {
  const std::uint64_t x = v ^ (c * kOnes);
  return ~((x + 0x7F * kOnes) | x) & kHigh;
}
// Class bytes that are neutral or isolate formatting (B, S, WS, ON, BN, LRI..PDI).
inline std::uint64_t neutral_bytes(std::uint64_t k) noexcept {
  return (~bytes_at_least(k, unsigned(Class::ET)) & kHigh) | bytes_equal(k, unsigned(Class::BN)) |
         bytes_at_least(k, unsigned(Class::LRI));
}
// Class bytes that are not weak-inert (ET, ES, CS, EN, BN, AL, LRE..RLO).
inline std::uint64_t weak_active_bytes(std::uint64_t k) noexcept {
  const std::uint64_t et_to_en = bytes_at_least(k, unsigned(Class::ET)) & ~bytes_at_least(k, unsigned(Class::L));
  const std::uint64_t al_to_rlo = bytes_at_least(k, unsigned(Class::AL)) & ~bytes_at_least(k, unsigned(Class::LRI));
  return et_to_en | bytes_equal(k, unsigned(Class::BN)) | al_to_rlo;
}
// Class bytes set aside by X9 (LRE, RLE, PDF, LRO, RLO, BN).
inline std::uint64_t set_aside_bytes(std::uint64_t k) noexcept {
  const std::uint64_t lre_to_rlo = bytes_at_least(k, unsigned(Class::LRE)) & ~bytes_at_least(k, unsigned(Class::LRI));
  return lre_to_rlo | bytes_equal(k, unsigned(Class::BN));
}

// Index within its word of the last byte (in memory order) flagged in `m` (nonzero).
inline unsigned last_flagged_byte(std::uint64_t m) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    return (63u - static_cast<unsigned>(std::countl_zero(m))) / 8;
  } else {
    return 7u - static_cast<unsigned>(std::countr_zero(m)) / 8;
  }
}

inline Class direction_of_level(unsigned level) noexcept { return (level & 1) ? Class::R : Class::L; }

// Walks the code points of one sequence in sequence order. Positions are
// absolute byte offsets of the working text.
class Cursor {
 public:
  Cursor(const BidiText& text, const BidiParagraph& paragraph, const SequenceView& sequence)
      : bytes_(reinterpret_cast<const unsigned char*>(text.text.data())),
        base_(paragraph.start),
        runs_(sequence.runs) {}

  struct Position {
    std::size_t run;
    std::size_t pos;  // first byte of a code point
  };

  Position begin() const noexcept { return {0, base_ + runs_[0].start}; }
  bool at_end(const Position& p) const noexcept { return p.run >= runs_.size(); }

  // The next code point in sequence order (at_end when past the last run).
  Position next(Position p) const noexcept {
    p.pos += lead_length(bytes_[p.pos]);
    while (p.run < runs_.size() && p.pos >= base_ + runs_[p.run].end) {
      ++p.run;
      if (p.run < runs_.size()) p.pos = base_ + runs_[p.run].start;
    }
    return p;
  }

  // The previous code point, or false at the start of the sequence.
  bool prev(Position& p) const noexcept {
    std::size_t run = p.run;
    std::size_t pos = p.pos;
    while (pos == base_ + runs_[run].start) {
      if (run == 0) return false;
      --run;
      pos = base_ + runs_[run].end;
    }
    --pos;
    while ((bytes_[pos] & 0xC0) == 0x80) --pos;
    p = {run, pos};
    return true;
  }

  std::size_t length(std::size_t pos) const noexcept { return lead_length(bytes_[pos]); }

 private:
  const unsigned char* bytes_;
  std::size_t base_;
  std::span<const LevelRun> runs_;
};

// Writes class k to every byte of the code point at pos.
inline void set_class(BidiText& text, std::size_t pos, Class k) noexcept {
  const std::size_t n = lead_length(static_cast<unsigned char>(text.text[pos]));
  for (std::size_t j = 0; j < n; ++j) text.current[pos + j] = k;
}

// Offset of the last kept code point in [a, b), or b when there is none.
std::size_t last_kept(const BidiText& text, std::size_t a, std::size_t b) noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.text.data());
  std::size_t i = b;
  while (i > a) {
    --i;
    while (i > a && (bytes[i] & 0xC0) == 0x80) --i;
    if (!is_set_aside(text.initial[i])) return i;
  }
  return b;
}

// Offset of the first kept code point in [a, b), or b when there is none.
std::size_t first_kept(const BidiText& text, std::size_t a, std::size_t b) noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.text.data());
  for (std::size_t i = a; i < b; i += lead_length(bytes[i])) {
    if (!is_set_aside(text.initial[i])) return i;
  }
  return b;
}

// BD13: how a level run links to the runs around it in its isolating run
// sequence. It continues the sequence of an isolate when it starts with a
// PDI, and the sequence goes on past it when its last kept character is an
// isolate initiator.
struct RunLinks {
  bool starts_with_pdi = false;
  bool ends_with_initiator = false;
};
RunLinks links_of(const BidiParagraph& paragraph, const BidiText& text, const LevelRun& run) noexcept {
  const std::size_t base = paragraph.start;
  const Class start_class = text.initial[base + run.start];
  const std::size_t k = last_kept(text, base + run.start, base + run.end);
  const Class end_class = k < base + run.end ? text.initial[k] : start_class;
  return {start_class == Class::PDI, is_isolate_initiator(end_class)};
}

// X10: sos and eos of a sequence whose runs are already in place.
template <typename Sequence>
void set_sos_eos(const BidiParagraph& paragraph, const BidiText& text, Sequence& sequence, bool after_isolate_rule) {
  const std::size_t base = paragraph.start;
  const std::uint8_t* levels = text.levels.data();
  const LevelRun& first = sequence.runs.front();
  const LevelRun& last = sequence.runs.back();

  // Start level: the first kept position in sequence order.
  std::uint8_t start_level = levels[base + first.start];
  for (const LevelRun& run : sequence.runs) {
    const std::size_t k = first_kept(text, base + run.start, base + run.end);
    if (k < base + run.end) {
      start_level = levels[k];
      break;
    }
  }
  // End level: the last kept position in sequence order.
  std::uint8_t end_level = levels[base + last.end - 1];
  for (std::size_t r = sequence.runs.size(); r-- > 0;) {
    const LevelRun& run = sequence.runs[r];
    const std::size_t k = last_kept(text, base + run.start, base + run.end);
    if (k < base + run.end) {
      end_level = levels[k];
      break;
    }
  }
  // Before level: the last kept position before the first run, in the paragraph.
  std::uint8_t before_level = paragraph.level;
  {
    const std::size_t k = last_kept(text, base, base + first.start);
    if (k < base + first.start) before_level = levels[k];
  }
  // After level: the first kept position at or after the last run's end; the
  // paragraph level when the sequence ends with an isolate initiator.
  std::uint8_t after_level = paragraph.level;
  bool ends_with_initiator = false;
  if (after_isolate_rule) {
    const std::size_t k = last_kept(text, base, base + last.end);
    ends_with_initiator = k < base + last.end && is_isolate_initiator(text.initial[k]);
  }
  if (!ends_with_initiator && base + last.end < paragraph.end) {
    const std::size_t k = first_kept(text, base + last.end, paragraph.end);
    if (k < paragraph.end) after_level = levels[k];
  }
  sequence.sos = direction_of_level(std::max(start_level, before_level));
  sequence.eos = direction_of_level(std::max(end_level, after_level));
}

}  // namespace

std::optional<CureError> build_run_sequences(const BidiParagraph& paragraph, const BidiText& text,
                                             const std::vector<LevelRun>& runs,
                                             std::vector<IsolatingRunSequence>& sequences) {
  sequences.clear();
  if (!paragraph.has_isolates) {
    // Without isolates every level run is a sequence of its own.
    sequences.reserve(runs.size());
    for (const LevelRun& run : runs) {
      IsolatingRunSequence sequence;
      sequence.runs.push_back(run);
      set_sos_eos(paragraph, text, sequence, false);
      sequences.push_back(std::move(sequence));
    }
    return std::nullopt;
  }

  // BD13: a run ending with an isolate initiator continues in the run that
  // starts with its matching PDI.
  std::vector<std::vector<LevelRun>> unfinished(1);
  std::vector<std::vector<LevelRun>> finished;
  for (const LevelRun& run : runs) {
    const RunLinks links = links_of(paragraph, text, run);
    std::vector<LevelRun> list;
    if (links.starts_with_pdi && unfinished.size() > 1) {
      list = std::move(unfinished.back());
      unfinished.pop_back();
    }
    list.push_back(run);
    if (links.ends_with_initiator) {
      unfinished.push_back(std::move(list));
    } else {
      finished.push_back(std::move(list));
    }
  }
  while (!unfinished.empty()) {
    if (!unfinished.back().empty()) finished.push_back(std::move(unfinished.back()));
    unfinished.pop_back();
  }

  sequences.reserve(finished.size());
  for (auto& list : finished) {
    if (list.empty()) return CureError::MalformedRunSequence;
    IsolatingRunSequence sequence;
    sequence.runs = std::move(list);
    set_sos_eos(paragraph, text, sequence, true);
    sequences.push_back(std::move(sequence));
  }
  return std::nullopt;
}

void apply_weak_rules(const BidiParagraph& paragraph, BidiText& text, const SequenceView& sequence) {
  const Cursor cursor(text, paragraph, sequence);
  Class prev_w4 = sequence.sos;  // W4: the class before the separator
  Class prev_w5 = sequence.sos;  // W5: the class before a terminator
  bool after_al = false;         // W2: the last strong type seen was AL
  std::vector<std::size_t> pending_et;
  std::vector<std::size_t> pending_bn;
  bool any_en = false;  // W7 has work only if a European number is left

  const Class* current = text.current.data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.text.data());
  for (Cursor::Position p = cursor.begin(); !cursor.at_end(p); p = cursor.next(p)) {
    const std::size_t pos = p.pos;
    Class k = current[pos];
    if (is_weak_inert(k) || k == Class::AL) {
      // Implementation note: W2-W6 change none of the inert classes and
      // only turn AL into R (W3), and a stretch of them leaves the state as
      // its last code point does (both previous classes), with the AL flag
      // set by the last strong type of the stretch and the pending lists
      // emptied at its first code point. So the stretch is walked byte by
      // byte (all bytes of a code point share a class) up to the end of the
      // run, without the per-code-point bookkeeping.
      const std::size_t run_end = paragraph.start + sequence.runs[p.run].end;
      Class* classes = text.current.data();
      std::size_t j = pos;
      Class last_strong = Class::ON;
      for (; j < run_end; ++j) {
        // Whole words of inert classes and AL at once: the AL bytes become
        // R (AL - 2), and the word's last strong type sets the AL flag.
        while (j + 8 <= run_end) {
          const std::uint64_t word = load8(classes + j);
          const std::uint64_t al = bytes_equal(word, unsigned(Class::AL));
          if ((weak_active_bytes(word) & ~al) != 0) break;
          const std::uint64_t strong = bytes_equal(word, unsigned(Class::L)) | bytes_equal(word, unsigned(Class::R)) | al;
          if (strong != 0) {
            // L or R (both clear the flag) or AL (sets it).
            last_strong = classes[j + last_flagged_byte(strong)] == Class::AL ? Class::AL : Class::R;
          }
          if (al != 0) {
            static_assert(unsigned(Class::AL) - unsigned(Class::R) == 2);
            const std::uint64_t rewritten = word - (al >> 7) * 2;
            std::memcpy(classes + j, &rewritten, 8);
          }
          j += 8;
        }
        if (j == run_end) break;
        const Class c = classes[j];
        if (c == Class::AL) {
          classes[j] = Class::R;
          last_strong = Class::AL;
        } else if (!is_weak_inert(c)) {
          break;
        } else if (c == Class::L || c == Class::R) {
          last_strong = c;
        }
      }
      if (last_strong == Class::AL) after_al = true;
      if (last_strong == Class::L || last_strong == Class::R) after_al = false;
      pending_bn.clear();
      for (std::size_t q : pending_et) set_class(text, q, Class::ON);
      pending_et.clear();
      prev_w4 = prev_w5 = current[j - 1];
      std::size_t last = j - 1;
      while ((bytes[last] & 0xC0) == 0x80) --last;
      p.pos = last;
      continue;
    }
    // X9: boundary neutrals are invisible to the weak rules.
    if (k == Class::BN) {
      pending_bn.push_back(pos);
      continue;
    }
    // W2: EN after AL is AN. W3: AL is R.
    const Class before = k;
    if (k == Class::EN && after_al) k = Class::AN;
    if (k == Class::AL) k = Class::R;
    if (k != before) set_class(text, pos, k);
    if (before == Class::L || before == Class::R) after_al = false;
    if (before == Class::AL) after_al = true;

    const Class remembered = k;
    if (k == Class::EN) {
      // W5: terminators before a European number join it.
      for (std::size_t q : pending_et) set_class(text, q, Class::EN);
      pending_et.clear();
    }
    if (k == Class::ES || k == Class::CS) {
      // W4: a single separator between two numbers of one kind joins them.
      Class next = sequence.eos;
      for (Cursor::Position q = cursor.next(p); !cursor.at_end(q); q = cursor.next(q)) {
        const Class c = text.current[q.pos];
        if (c == Class::LRE || c == Class::RLE || c == Class::PDF || c == Class::LRO || c == Class::RLO ||
            c == Class::BN)
          continue;
        next = c;
        break;
      }
      if (next == Class::EN && after_al) next = Class::AN;
      Class result = Class::ON;
      if (prev_w4 == Class::EN && next == Class::EN) {
        result = Class::EN;
      } else if (prev_w4 == Class::AN && next == Class::AN && k == Class::CS) {
        result = Class::AN;
      }
      set_class(text, pos, result);
      if (result == Class::ON) {
        // W6: the separator is a neutral now, and so are the BNs beside it.
        Cursor::Position q = p;
        while (cursor.prev(q) && text.current[q.pos] == Class::BN) set_class(text, q.pos, Class::ON);
        for (q = cursor.next(p); !cursor.at_end(q) && text.current[q.pos] == Class::BN; q = cursor.next(q))
          set_class(text, q.pos, Class::ON);
      }
    } else if (k == Class::ET) {
      // W5: a terminator after a European number joins it; one before waits.
      if (prev_w5 == Class::EN) {
        set_class(text, pos, Class::EN);
      } else {
        pending_et.insert(pending_et.end(), pending_bn.begin(), pending_bn.end());
        pending_et.push_back(pos);
      }
    }
    pending_bn.clear();
    prev_w5 = text.current[pos];
    any_en |= prev_w5 == Class::EN;
    if (prev_w5 != Class::ET) {
      // W6: terminators that no European number claimed are neutrals.
      for (std::size_t q : pending_et) set_class(text, q, Class::ON);
      pending_et.clear();
    }
    prev_w4 = remembered;
  }
  for (std::size_t q : pending_et) set_class(text, q, Class::ON);

  // W7: European numbers after L (or an L sos) are L.
  if (!any_en) return;
  // Byte by byte: all bytes of a code point share a class, and rewriting a
  // byte from EN to L leaves the flag as it was, so this equals the walk by
  // code points.
  bool after_l = sequence.sos == Class::L;
  Class* classes = text.current.data();
  for (const LevelRun& run : sequence.runs) {
    const std::size_t run_end = paragraph.start + run.end;
    for (std::size_t i = paragraph.start + run.start; i < run_end; ++i) {
      // Words without EN at once: the flag is then set by the word's last
      // L, R or AL, if it has one.
      while (i + 8 <= run_end) {
        const std::uint64_t word = load8(classes + i);
        if (bytes_equal(word, unsigned(Class::EN)) != 0) break;
        const std::uint64_t strong = bytes_equal(word, unsigned(Class::L)) | bytes_equal(word, unsigned(Class::R)) |
                                     bytes_equal(word, unsigned(Class::AL));
        if (strong != 0) {
          after_l = classes[i + last_flagged_byte(strong)] == Class::L;
        }
        i += 8;
      }
      if (i == run_end) break;
      const Class k = classes[i];
      if (k == Class::EN && after_l) {
        classes[i] = Class::L;
      } else if (k == Class::L) {
        after_l = true;
      } else if (k == Class::R || k == Class::AL) {
        after_l = false;
      }
    }
  }
}

namespace {

struct StackEntry {
  std::size_t pos;
  std::uint32_t key;
  std::size_t run;
};

inline bool is_ascii_bracket(unsigned char b) noexcept {
  return b == '(' || b == ')' || b == '[' || b == ']' || b == '{' || b == '}';
}

// EN and AN count as R for N0 and N1.
inline Class strong_of(Class k) noexcept {
  if (k == Class::EN || k == Class::AN) return Class::R;
  return k;
}

}  // namespace

namespace {

// Pairs are resolved in the order of their opening brackets (all distinct).
void sort_pairs(std::vector<BracketPair>& pairs) {
  if (pairs.size() <= 20) {
    for (std::size_t a = 1; a < pairs.size(); ++a) {
      const BracketPair x = pairs[a];
      std::size_t b = a;
      while (b > 0 && pairs[b - 1].open > x.open) {
        pairs[b] = pairs[b - 1];
        --b;
      }
      pairs[b] = x;
    }
  } else {
    std::sort(pairs.begin(), pairs.end(), [](const BracketPair& x, const BracketPair& y) { return x.open < y.open; });
  }
}

// BD16 over a sequence, appending to `pairs`. Each time the stack empties
// after a pair was found, `settled(pairs)` is called: every pair found later
// opens after all of those, so the caller may resolve them and clear the
// list, which then holds at most the pairs of one outermost bracket.
template <typename Settled>
void find_bracket_pairs(const BidiParagraph& paragraph, const BidiText& text, const SequenceView& sequence,
                        std::vector<BracketPair>& pairs, Settled&& settled) {
  const std::size_t base = paragraph.start;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.text.data());
  StackEntry stack[kBracketStackDepth];
  std::size_t depth = 0;
  // How many stack entries have a key in each of 64 buckets (key mod 64): a
  // closing bracket whose bucket is empty cannot match, and skips the search
  // of the stack (unmatched closers under a full stack stay cheap).
  std::uint8_t in_stack[64] = {};
  bool overflow = false;
  for (std::size_t r = 0; r < sequence.runs.size() && !overflow; ++r) {
    const LevelRun& run = sequence.runs[r];
    const std::size_t run_end = base + run.end;
    for (std::size_t i = base + run.start; i < run_end; ++i) {
      // Byte by byte past everything but ON, whole words without ON at once
      // (all bytes of a code point share a class, so a code point's first ON
      // byte is its lead byte); of ASCII only ( ) [ ] { } are brackets.
      while (i + 8 <= run_end && bytes_equal(load8(text.current.data() + i), unsigned(Class::ON)) == 0) i += 8;
      if (i == run_end) break;
      if (text.current[i] != Class::ON) continue;
      if (bytes[i] < 0x80 && !is_ascii_bracket(bytes[i])) continue;
      const std::size_t pos = i;
      const std::uint32_t code = detail::decode(text.text, pos).code;
      i += lead_length(bytes[pos]) - 1;
      const std::optional<Bracket> bracket = lookup_bracket(code);
      if (!bracket) continue;
      if (bracket->kind == BracketKind::Opening) {
        if (depth == kBracketStackDepth) {
          overflow = true;
          break;
        }
        stack[depth++] = {pos, bracket->key, r};
        ++in_stack[bracket->key & 63];
      } else if (in_stack[bracket->key & 63] != 0) {
        for (std::size_t s = depth; s-- > 0;) {
          if (stack[s].key == bracket->key) {
            pairs.push_back({stack[s].pos, pos, stack[s].run, r});
            for (std::size_t t = s; t < depth; ++t) --in_stack[stack[t].key & 63];
            depth = s;
            break;
          }
        }
        // Resolving these now changes only brackets and boundary neutrals
        // (never ON), so what is identified later stays the same.
        if (depth == 0) settled(pairs);
      }
    }
  }
}

}  // namespace

void identify_bracket_pairs(const BidiParagraph& paragraph, const BidiText& text,
                            const IsolatingRunSequence& sequence, std::vector<BracketPair>& pairs) {
  pairs.clear();
  find_bracket_pairs(paragraph, text, sequence.view(), pairs, [](std::vector<BracketPair>&) {});
  sort_pairs(pairs);
}

void apply_bracket_rule(const BidiParagraph& paragraph, BidiText& text, const SequenceView& sequence) {
  const std::size_t base = paragraph.start;
  // N0: the embedding direction e of the sequence.
  const Class e = direction_of_level(text.levels[base + sequence.runs.front().start]);
  const Class opposite = e == Class::L ? Class::R : Class::L;
  const Cursor cursor(text, paragraph, sequence);
  // BD16: bracket pairs, identified with a bounded stack, resolved a batch
  // at a time (whenever the stack is empty) in the order of their openers:
  // the same order as resolving all of them after identifying all.
  std::vector<BracketPair> pairs;
  const auto resolve = [&](std::vector<BracketPair>& batch) {
    sort_pairs(batch);
    for (const BracketPair& pair : batch) {
      // N0 b: a strong type equal to e inside the brackets settles them to e.
      bool settled = false;
      bool seen_opposite = false;
      Class direction = e;
      for (Cursor::Position p = cursor.next({pair.open_run, pair.open});
           !cursor.at_end(p) && p.pos != pair.close; p = cursor.next(p)) {
        const Class k = strong_of(text.current[p.pos]);
        if (k == e) {
          settled = true;
          break;
        }
        if (k == opposite) seen_opposite = true;
      }
      if (!settled && seen_opposite) {
        // N0 c: only the opposite direction inside; the context before decides.
        Class context = sequence.sos;
        Cursor::Position p{pair.open_run, pair.open};
        while (cursor.prev(p)) {
          const Class k = text.current[p.pos];
          if (k == Class::L || k == Class::R || k == Class::EN || k == Class::AN) {
            context = strong_of(k);
            break;
          }
        }
        // c.1: the context is opposite too, so the brackets take it; c.2: they take e.
        direction = context == opposite ? opposite : e;
        settled = true;
      }
      // N0 d: nothing strong inside: the pair is left to N1 and N2.
      if (!settled) continue;
      set_class(text, pair.open, direction);
      set_class(text, pair.close, direction);
      // Boundary neutrals beside the brackets take their direction.
      Cursor::Position q{pair.open_run, pair.open};
      while (cursor.prev(q) && text.current[q.pos] == Class::BN) set_class(text, q.pos, direction);
      for (q = cursor.next({pair.open_run, pair.open}); !cursor.at_end(q) && text.current[q.pos] == Class::BN;
           q = cursor.next(q))
        set_class(text, q.pos, direction);
      for (q = cursor.next({pair.close_run, pair.close}); !cursor.at_end(q) && text.current[q.pos] == Class::BN;
           q = cursor.next(q))
        set_class(text, q.pos, direction);
    }
    batch.clear();
  };
  find_bracket_pairs(paragraph, text, sequence, pairs, resolve);
  resolve(pairs);
}

void apply_neutral_rules(const BidiParagraph& paragraph, BidiText& text, const SequenceView& sequence) {
  // Byte by byte over the runs of the sequence: a neutral stretch always
  // starts and ends on a code point boundary (all bytes of a code point share
  // a class), so this equals the walk by code points.
  const std::size_t base = paragraph.start;
  const Class e = direction_of_level(text.levels[base + sequence.runs.front().start]);
  const auto numeric_or_r = [](Class k) { return k == Class::R || k == Class::AN || k == Class::EN; };
  Class* classes = text.current.data();
  const std::span<const LevelRun> runs = sequence.runs;
  Class prev = sequence.sos;
  bool in_stretch = false;
  std::size_t stretch_run = 0;
  std::size_t stretch_pos = 0;
  // N1, N2: resolves the stretch that started at (stretch_run, stretch_pos)
  // and ends before (run, pos), whose next class is `next`.
  const auto resolve = [&](std::size_t run, std::size_t pos, Class next) {
    Class resolved = e;
    if (numeric_or_r(prev) && numeric_or_r(next)) {
      resolved = Class::R;
    } else if (prev == Class::L && next == Class::L) {
      resolved = Class::L;
    }
    for (std::size_t r = stretch_run; r <= run && r < runs.size(); ++r) {
      const std::size_t from = r == stretch_run ? stretch_pos : base + runs[r].start;
      const std::size_t to = r == run ? pos : base + runs[r].end;
      if (to - from == 1) {
        classes[from] = resolved;  // a single space: no call to memset
      } else {
        std::fill(classes + from, classes + to, resolved);
      }
    }
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::size_t run_end = base + runs[r].end;
    for (std::size_t i = base + runs[r].start; i < run_end; ++i) {
      // Outside a stretch, whole words without a neutral at once: only the
      // last class counts.
      while (!in_stretch && i + 8 <= run_end && neutral_bytes(load8(classes + i)) == 0) {
        prev = classes[i + 7];
        i += 8;
      }
      if (i == run_end) break;
      const Class k = classes[i];
      if (is_neutral_or_isolate(k)) {
        if (!in_stretch) {
          in_stretch = true;
          stretch_run = r;
          stretch_pos = i;
        }
        continue;
      }
      if (in_stretch) {
        resolve(r, i, k);
        in_stretch = false;
      }
      prev = k;
    }
  }
  if (in_stretch) resolve(runs.size(), 0, sequence.eos);
}

namespace {

// I1 and I2: the raise of a level by class, at even (0) and odd (1) levels.
struct ImplicitRaise {
  std::uint8_t by[2][kClassCount];
};
constexpr ImplicitRaise make_implicit_raise() {
  ImplicitRaise t{};
  t.by[0][unsigned(Class::R)] = 1;
  t.by[0][unsigned(Class::AN)] = 2;
  t.by[0][unsigned(Class::EN)] = 2;
  t.by[1][unsigned(Class::L)] = 1;
  t.by[1][unsigned(Class::AN)] = 1;
  t.by[1][unsigned(Class::EN)] = 1;
  return t;
}
constexpr ImplicitRaise kImplicitRaise = make_implicit_raise();

constexpr std::uint32_t kSetAsideMask = 1u << unsigned(Class::LRE) | 1u << unsigned(Class::RLE) |
                                        1u << unsigned(Class::PDF) | 1u << unsigned(Class::LRO) |
                                        1u << unsigned(Class::RLO) | 1u << unsigned(Class::BN);

}  // namespace

std::optional<CureError> apply_implicit_levels(const BidiParagraph& paragraph, BidiText& text) {
  std::uint8_t* levels = text.levels.data();
  const Class* current = text.current.data();
  const Class* initial = text.initial.data();
  // Byte by byte: all bytes of a code point share class and level, so each
  // byte gets its code point's new level; a set-aside code point's first byte
  // takes the level of the byte before it and its other bytes take that one.
  for (std::size_t i = paragraph.start; i < paragraph.end; ++i) {
    // Words without a set-aside byte at once: no byte depends on another.
    while (i + 8 <= paragraph.end && set_aside_bytes(load8(initial + i)) == 0) {
      const std::uint64_t lv = load8(levels + i);
      const std::uint64_t k = load8(current + i);
      const std::uint64_t odd = (lv << 7) & kHigh;
      const std::uint64_t even = ~odd & kHigh;
      const std::uint64_t number = bytes_equal(k, unsigned(Class::EN)) | bytes_equal(k, unsigned(Class::AN));
      const std::uint64_t by_one = (even & bytes_equal(k, unsigned(Class::R))) |
                                   (odd & (bytes_equal(k, unsigned(Class::L)) | number));
      const std::uint64_t by_two = even & number;
      const std::uint64_t raised = lv + (by_one >> 7) + (by_two >> 6);
      if (bytes_at_least(raised, MAX_IMPLICIT_DEPTH + 1u) != 0) return CureError::LevelAboveImplicitDepth;
      std::memcpy(levels + i, &raised, 8);
      i += 8;
    }
    if (i == paragraph.end) break;
    std::uint8_t level = levels[i];
    if ((kSetAsideMask >> unsigned(initial[i])) & 1u) {
      // X9 characters follow the byte before them (the paragraph level at the start).
      level = i == paragraph.start ? paragraph.level : levels[i - 1];
    } else {
      // I1: at an even level R goes up one, AN and EN two. I2: at an odd
      // level L, EN and AN go up one. No raise may pass MAX_IMPLICIT_DEPTH.
      const std::uint8_t raise = kImplicitRaise.by[level & 1][unsigned(current[i])];
      if (level + raise > MAX_IMPLICIT_DEPTH) return CureError::LevelAboveImplicitDepth;
      level = static_cast<std::uint8_t>(level + raise);
    }
    levels[i] = level;
  }
  return std::nullopt;
}

namespace {

// The rules of one isolating run sequence. Each reads and writes the
// classes of its own sequence only, and X10 reads only levels and initial
// classes, so the sequences of a paragraph may be resolved in any order.
void resolve_sequence(const BidiParagraph& paragraph, BidiText& text, SequenceView& sequence, bool isolates) {
  set_sos_eos(paragraph, text, sequence, isolates);
  apply_weak_rules(paragraph, text, sequence);
  apply_bracket_rule(paragraph, text, sequence);
  apply_neutral_rules(paragraph, text, sequence);
}

// BD13 without a list per sequence: each level run is linked to the run
// that continues its sequence (the one starting with the PDI matching the
// isolate initiator it ends with), with indexes of type Index; then the
// level runs are permuted in place so that the runs of each sequence follow
// one another, the sequences in the order of their first runs, and each
// sequence is resolved over its stretch of them. The links become the
// permutation, so the only extra memory is one index per run.
template <typename Index>
void resolve_isolating_sequences(const BidiParagraph& paragraph, BidiText& text, std::vector<LevelRun>& runs) {
  constexpr Index kNone = static_cast<Index>(-1);
  const std::size_t n = runs.size();
  std::vector<Index> next(n, kNone);
  std::vector<bool> continued(n, false);
  {
    std::vector<Index> open;  // last runs of the sequences waiting for a PDI
    for (std::size_t r = 0; r < n; ++r) {
      const RunLinks links = links_of(paragraph, text, runs[r]);
      if (links.starts_with_pdi && !open.empty()) {
        next[open.back()] = static_cast<Index>(r);
        continued[r] = true;
        open.pop_back();
      }
      if (links.ends_with_initiator) open.push_back(static_cast<Index>(r));
    }
  }
  // The place of each run in sequence order, written over its link.
  std::vector<bool> first(n, false);  // by place: the run starts a sequence
  std::size_t place = 0;
  for (std::size_t r = 0; r < n; ++r) {
    if (continued[r]) continue;
    first[place] = true;
    for (std::size_t i = r; i != kNone;) {
      const std::size_t following = next[i];
      next[i] = static_cast<Index>(place++);
      i = following;
    }
  }
  std::vector<bool>().swap(continued);
  // Cycle by cycle: each swap puts one run in its place.
  for (std::size_t r = 0; r < n; ++r) {
    while (static_cast<std::size_t>(next[r]) != r) {
      const std::size_t d = next[r];
      std::swap(runs[r], runs[d]);
      std::swap(next[r], next[d]);
    }
  }
  std::vector<Index>().swap(next);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && !first[j]) ++j;
    SequenceView sequence;
    sequence.runs = std::span<const LevelRun>(runs.data() + i, j - i);
    resolve_sequence(paragraph, text, sequence, true);
    i = j;
  }
}

}  // namespace

std::optional<CureError> resolve_paragraph(const BidiParagraph& paragraph, BidiText& text,
                                           std::vector<LevelRun>& runs) {
  if (paragraph.in_logical_order()) return std::nullopt;
  if (!paragraph.has_isolates) {
    // Without isolates every level run is a sequence of its own.
    for (const LevelRun& run : runs) {
      SequenceView sequence;
      sequence.runs = std::span<const LevelRun>(&run, 1);
      resolve_sequence(paragraph, text, sequence, false);
    }
  } else if (runs.size() < std::size_t{0xFFFFFFFFu}) {
    resolve_isolating_sequences<std::uint32_t>(paragraph, text, runs);
  } else {
    resolve_isolating_sequences<std::size_t>(paragraph, text, runs);
  }
  return apply_implicit_levels(paragraph, text);
}

}  // namespace glyphmend::bidi
