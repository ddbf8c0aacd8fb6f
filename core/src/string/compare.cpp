// The read-only operations of CuredString: four comparisons and two searches.
// Each one runs its own Matcher with the cured text as the haystack and the
// caller's text, not cured, as the pattern, so the tolerance applies to the
// cured text only and the comparisons are not symmetric.
//
// equals, starts_with and contains look at the first match only; ends_with
// and the searches run the Matcher to the end. find_multiple merges the
// matches of each text into the result as it goes (see there).
//
// Tested by compare_test.cpp.
#include <algorithm>
#include <string>
#include <vector>

#include "glyphmend/cured_string.h"
#include "similar/matcher.h"
#include "util/ranges.h"

namespace glyphmend {

using detail::Matcher;

bool CuredString::equals(std::string_view other) const noexcept {
  Matcher m(text_, other);
  const auto first = m.next();
  return first && first->start == 0 && first->end == text_.size();
}

bool CuredString::starts_with(std::string_view other) const noexcept {
  Matcher m(text_, other);
  const auto first = m.next();
  return first && first->start == 0;
}

bool CuredString::ends_with(std::string_view other) const noexcept {
  Matcher m(text_, other);
  std::optional<Range> last;
  while (const auto r = m.next()) last = r;
  return last && last->end == text_.size();
}

bool CuredString::contains(std::string_view other) const noexcept {
  Matcher m(text_, other);
  return m.next().has_value();
}

std::vector<Match> CuredString::find(std::string_view other) const noexcept {
  std::vector<Match> out;
  Matcher m(text_, other);
  while (const auto r = m.next())
    out.push_back(Match{text_.substr(r->start, r->end - r->start), r->start, r->end});
  return out;
}

// Each text's matches are folded into the merged ranges as soon as its
// Matcher is done, rather than collecting the matches of all texts and
// merging once: with many texts that each match everywhere, the collected
// list grew with the number of texts times the length of the cured text.
// The merged ranges are the maximal stretches covered by overlapping or
// touching matches, which do not depend on the order the matches are folded
// in, so the result is exactly merge_ranges over all matches.
std::vector<Range> CuredString::find_multiple(std::span<const std::string_view> others) const noexcept {
  const auto append = [](std::vector<Range>& out, const Range& r) {
    if (!out.empty() && r.start <= out.back().end) {
      out.back().end = std::max(out.back().end, r.end);
    } else {
      out.push_back(r);
    }
  };
  std::vector<Range> merged;
  std::vector<Range> mine;
  std::vector<Range> next;
  for (const std::string_view other : others) {
    Matcher m(text_, other);
    mine.clear();
    // A Matcher's ranges ascend without overlapping.
    while (const auto r = m.next()) append(mine, *r);
    if (mine.empty()) continue;
    if (merged.empty()) {
      merged.swap(mine);
      continue;
    }
    next.clear();
    next.reserve(merged.size() + mine.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < merged.size() || j < mine.size()) {
      const bool from_merged = j == mine.size() || (i < merged.size() && merged[i].start <= mine[j].start);
      append(next, from_merged ? merged[i++] : mine[j++]);
    }
    merged.swap(next);
  }
  return merged;
}

}  // namespace glyphmend
