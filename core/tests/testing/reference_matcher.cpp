// The literal matching algorithm (see reference_matcher.h). Step numbers
// follow the matcher's documented steps.
#include "testing/reference_matcher.h"

#include <cstdint>
#include <span>

#include "codepoint_table.h"
#include "leetspeak/leetspeak.h"
#include "unicode/case.h"
#include "util/cached.h"
#include "util/utf8.h"

namespace glyphmend::testing {

bool reference_similar(char32_t lh, char32_t lp) {
  bool seen_h = false, seen_p = false;
  for (const std::uint8_t byte : detail::similar_groups_region()) {
    if ((byte & 0x7F) == lh) seen_h = true;
    if ((byte & 0x7F) == lp) seen_p = true;
    if (seen_h && seen_p) return true;
    // The high bit marks the last member of a group, and that byte still belongs to it, so the
    // flags are cleared only after both tests above.
    if (byte & 0x80) seen_h = seen_p = false;
  }
  return false;
}

namespace {

bool letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// position_ is the byte offset of the character hay_ returned last, until that character is
// consumed. The two must move together, since hay_ supplies characters and position_ supplies
// offsets.
class Reference {
 public:
  Reference(std::string_view haystack, std::string_view pattern) {
    // An emptied haystack makes next() find nothing.
    if (pattern.empty() || pattern.size() > haystack.size()) haystack = {};
    haystack_ = haystack;
    hay_ = detail::Cached(haystack);
    pat_ = detail::CachedPeek(pattern);
  }

  std::optional<Range> next() {
    // 1.
    pat_.rewind();
    auto first = pat_.next();
    if (!first) return std::nullopt;
    const char32_t p0 = first->first;
    const std::optional<char32_t> p1 = first->second;
    // 2.
    if (restart_) {
      take_restart();
    } else if (!scan(p0)) {
      return std::nullopt;
    }
    // One past the last matched character. Separators do not move it, so they never trail in a
    // range.
    std::size_t end = position_;
    // 3.
    char32_t cur = p0;
    std::optional<char32_t> nxt = p1, sep;
    bool complete = !p1;
    for (;;) {
      // 4.
      const auto ch = hay_.next();
      if (!ch) return complete ? std::optional<Range>(Range{start_, end}) : std::nullopt;
      // 5.
      if (nxt) {
        // The next pattern character is tried before a repeat of the current one. By plain
        // equality, "ab" on "aab" takes the second a as a repeat, then b, giving 0 to 3.
        if (auto n = matches(*ch, *nxt)) {
          position_ += *n;
          end = position_;
          auto pair = pat_.next();
          cur = pair->first;
          nxt = pair->second;
          complete = !nxt;
          sep.reset();
          continue;
        }
      }
      // 6.
      if (auto n = matches(*ch, cur)) {
        position_ += *n;
        end = position_;
        sep.reset();
        continue;
      }
      // 7.
      if (auto n = matches(*ch, p0)) {
        // Saved after matches(), which may have rebased hay_, so the read index already lies past
        // the matched text. If the match is complete, the following next() call starts from here;
        // otherwise the attempt restarts at once. By plain equality, "abc" on "ababc" restarts at
        // 2 and yields 2 to 5.
        restart_ = Restart{hay_.read_index(), position_, *n};
        if (complete) return Range{start_, end};
        pat_.rewind();
        pat_.next();  // back to (p0, p1): the next advance continues with p2
        cur = p0;
        nxt = p1;
        take_restart();
        end = position_;
        sep.reset();
        complete = false;
        continue;
      }
      // 8.
      position_ += own_length();
      // The first separator must not be a letter, and later ones must repeat it until a match
      // clears sep. By plain equality, "ab" matches "a--b" but not "a-+b".
      if (!sep) {
        sep = *ch;
        if (!letter(*ch)) continue;
      } else if (detail::to_lower(*ch) == detail::to_lower(*sep)) {
        continue;
      }
      if (complete) return Range{start_, end};
      pat_.rewind();
      pat_.next();
      cur = p0;
      nxt = p1;
      // The rejected character can be left behind, because step 7 has already shown that it does
      // not match p0.
      if (!scan(p0)) return std::nullopt;
      end = position_;
      sep.reset();
      complete = false;
    }
  }

 private:
  struct Restart {
    std::size_t read_index, start, length;
  };

  std::size_t own_length() const { return detail::decode(haystack_, position_).len; }

  // Returns the bytes consumed. Call it before position_ moves, and add the result afterwards.
  std::optional<std::size_t> matches(char32_t hc, char32_t pc) {
    const char32_t lh = detail::to_lower(hc), lp = detail::to_lower(pc);
    if (lh == lp) return own_length();
    if (lh < 0x80 && lp < 0x80 && reference_similar(lh, lp)) return own_length();
    if (letter(pc)) {
      const int slot = pc >= U'a' ? int(pc - U'a') : int(pc - U'A');
      if (detail::leetspeak::expression(slot).empty()) return std::nullopt;
      if (auto n = detail::leetspeak::run_anchored(slot, haystack_.substr(position_))) {
        // An expression may consume more than one character, so hay_ has to continue after all of
        // it.
        hay_.rebase(haystack_.substr(position_ + *n));
        return *n;
      }
    }
    return std::nullopt;
  }

  bool scan(char32_t p0) {
    for (;;) {
      const auto ch = hay_.next();
      if (!ch) return false;
      if (auto n = matches(*ch, p0)) {
        start_ = position_;
        position_ += *n;
        return true;
      }
      position_ += own_length();
    }
  }

  // Requires a saved restart. hay_ resumes after the first matched character, so position_ must
  // include that match's length.
  void take_restart() {
    hay_.set_read_index(restart_->read_index);
    start_ = restart_->start;
    position_ = start_ + restart_->length;
    restart_.reset();
  }

  std::optional<Restart> restart_;
  detail::Cached hay_;
  detail::CachedPeek pat_;
  std::string_view haystack_;
  std::size_t position_ = 0, start_ = 0;
};

}  // namespace

std::vector<Range> reference_matches(std::string_view haystack, std::string_view pattern) {
  Reference r(haystack, pattern);
  std::vector<Range> out;
  while (auto m = r.next()) out.push_back(*m);
  return out;
}

}  // namespace glyphmend::testing
