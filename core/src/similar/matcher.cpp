// Matcher::next, step by step (see matcher.h for what a match is).
//
// One call:
//   1. Rewind the pattern and take its first pair (p0, p1).
//   2. Begin an attempt: resume from a saved restart point, or scan forward
//      to the first haystack code point equivalent to p0; tier 3 is tried at
//      every scanned code point.
//   3. cur = p0, nxt = p1, no separator, complete when p1 is none.
//   4. Take the next haystack code point ch; at the end yield [start, end)
//      if complete.
//   5. Advance: ch equivalent to nxt moves the pattern on.
//   6. Repeat: ch equivalent to cur is absorbed.
//   7. Restart: ch equivalent to p0 saves a restart point at ch; a complete
//      attempt yields and the next call resumes there, an incomplete one
//      starts over there at once.
//   8. Otherwise ch is stepped over: the first non-letter is remembered as
//      the separator, the same one (case-insensitively) may repeat; anything
//      else ends the attempt, which yields if complete and otherwise scans
//      on from after ch.
// The order advance, repeat, restart matters: the second l of hello is an
// advance, not a repeat, so helo does not match hello. end moves only when a
// code point matches, so trailing separators stay outside the match.
//
// Tested by matcher_test.cpp.
#include "similar/matcher.h"

#include <bit>
#include <cstring>

#include "similar/similar.h"

namespace glyphmend::detail {

Matcher::Matcher(std::string_view haystack, std::string_view pattern) noexcept
    : similar_(&similar_table()), prefixes_(&leetspeak::prefixes()) {
  // Patterns longer in bytes than the haystack cannot match; an empty
  // haystack makes next() yield nothing without decoding the pattern.
  if (pattern.empty() || pattern.size() > haystack.size()) haystack = {};
  haystack_ = haystack;
  haystack_it_ = HaystackCursor(haystack);
  pattern_it_ = CachedPeek(pattern);
  if (haystack.empty()) return;

  // What the scan for p0 needs to step over a byte without the full test.
  const char32_t p0 = decode(pattern, 0).code;
  const char32_t lp0 = lower_first(p0);
  if (p0 < 0x80 && is_ascii_letter(p0)) {
    p0_slot_ = int((p0 | 0x20) - U'a');
    if (!(*prefixes_)[p0_slot_].first().empty()) p0_prefixes_ = &(*prefixes_)[p0_slot_];
  }
  // Built from the bit sets rather than byte by byte: this runs once per
  // Matcher, and short haystacks would otherwise pay for it noticeably.
  std::memset(scan_class_.data(), kStep, 0x80);
  std::memset(scan_class_.data() + 0x80, kTest, 0x80);
  const auto mark = [this](std::uint64_t bits, unsigned base, std::uint8_t cls) {
    for (; bits != 0; bits &= bits - 1) scan_class_[base + unsigned(std::countr_zero(bits))] = cls;
  };
  if (p0_prefixes_) {
    const leetspeak::ByteSet& f = p0_prefixes_->first();
    mark(f.words[0], 0, kLeet);
    mark(f.words[1], 64, kLeet);
  }
  // Tiers 1 and 2 can succeed for an ASCII byte only when lp0 is ASCII (the
  // lowercase of an ASCII byte is ASCII): on lp0 itself, its similar
  // characters, and the uppercase forms of those that are letters.
  if (lp0 < 0x80) {
    scan_class_[lp0] = kTest;
    mark(similar_->row_word(lp0, 0), 0, kTest);
    mark(similar_->row_word(lp0, 1), 64, kTest);
    for (char32_t up = U'A'; up <= U'Z'; ++up)
      if (up + 0x20 == lp0 || similar_->similar(up + 0x20, lp0)) scan_class_[up] = kTest;
  }
}

bool Matcher::rewind_pattern() {
  pattern_it_.rewind();
  const auto first = pattern_it_.next();
  if (!first) return false;
  p0_ = first->first;
  p1_ = first->second;
  return true;
}

// Step 2.2: on success start_ and position_ mark the matched p0.
//
// The inner loop steps over ASCII bytes for which matches(byte, p0) is
// certainly 0 without calling it: tiers 1 and 2 fail by scan_class_, and
// tier 3 fails because no match can begin with the byte (kStep) or its first
// two bytes, or because p0's memo already says no anchored run matches here.
// Those are the answers matches() itself would give, and it would change
// nothing on them.
bool Matcher::scan_for_first() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(haystack_.data());
  const std::size_t size = haystack_.size();
  const leetspeak::Prefixes* leet = p0_prefixes_;
  const LeetMemo& memo = memo_[p0_slot_];
  std::size_t i = haystack_it_.offset();
  for (;;) {
    while (i < size) {
      const std::uint8_t c = scan_class_[bytes[i]];
      if (c == kStep) {
        ++i;
        continue;
      }
      if (c == kTest) break;
      if (leet->may_match(bytes + i, size - i) && !(memo.from <= i && i < memo.next_start)) break;
      ++i;
    }
    haystack_it_.rebase(i);
    position_ = i;
    const char32_t ch = haystack_it_.next();
    if (ch == HaystackCursor::kEnd) return false;
    if (const std::size_t n = matches(ch, p0_)) {
      start_ = position_;
      position_ += n;
      return true;
    }
    i = position_ = haystack_it_.offset();
  }
}

// Step 2.1.
void Matcher::take_restart() {
  haystack_it_.rebase(restart_->resume);
  start_ = restart_->start;
  position_ = start_ + restart_->length;
  restart_.reset();
}

std::optional<Range> Matcher::next() noexcept {
  if (haystack_.empty()) return std::nullopt;
  // Step 1.
  if (!rewind_pattern()) return std::nullopt;
  // Step 2.
  if (restart_) {
    take_restart();
  } else if (!scan_for_first()) {
    return std::nullopt;
  }
  // Step 3.
  std::size_t end = position_;
  char32_t cur = p0_;
  std::optional<char32_t> nxt = p1_;
  // The remembered separator; kNoSeparator is none (not a code point value).
  constexpr char32_t kNoSeparator = 0xFFFFFFFF;
  char32_t sep = kNoSeparator;
  bool complete = !nxt;

  for (;;) {
    // Step 4.
    const char32_t ch = haystack_it_.next();
    if (ch == HaystackCursor::kEnd) {
      if (complete) return Range{start_, end};
      return std::nullopt;
    }
    // Step 5: advance.
    if (nxt) {
      if (const std::size_t n = matches(ch, *nxt)) {
        position_ += n;
        end = position_;
        const auto pair = pattern_it_.next();
        cur = pair->first;
        nxt = pair->second;
        complete = !nxt;
        sep = kNoSeparator;
        continue;
      }
    }
    // Step 6: repeat.
    if (const std::size_t n = matches(ch, cur)) {
      position_ += n;
      end = position_;
      sep = kNoSeparator;
      continue;
    }
    // Step 7: restart.
    if (const std::size_t n = matches(ch, p0_)) {
      restart_ = RestartPoint{position_ + n, position_, n};
      if (complete) return Range{start_, end};
      rewind_pattern();
      cur = p0_;
      nxt = p1_;
      take_restart();
      end = position_;
      sep = kNoSeparator;
      complete = false;
      continue;
    }
    // Step 8: no match; step over ch.
    position_ = haystack_it_.offset();
    if (sep == kNoSeparator) {
      sep = ch;
      if (!is_ascii_letter(ch)) continue;  // a tolerated separator
    } else if (lower_first(ch) == lower_first(sep)) {
      continue;  // the same separator repeats
    }
    // The attempt fails.
    if (complete) return Range{start_, end};
    rewind_pattern();
    cur = p0_;
    nxt = p1_;
    if (!scan_for_first()) return std::nullopt;
    end = position_;
    sep = kNoSeparator;
    complete = false;
  }
}

}  // namespace glyphmend::detail
