// The read-only operations of CuredString: four comparisons and two searches.
// Each one runs its own Matcher with the cured text as the haystack and the
// caller's text, not cured, as the pattern, so the tolerance applies to the
// cured text only and the comparisons are not symmetric.
//
// equals, starts_with and contains look at the first match only; ends_with
// and the searches run the Matcher to the end.
//
// Tested by compare_test.cpp.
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

std::vector<Range> CuredString::find_multiple(std::span<const std::string_view> others) const noexcept {
  std::vector<Range> ranges;
  for (const std::string_view other : others) {
    Matcher m(text_, other);
    while (const auto r = m.next()) ranges.push_back(*r);
  }
  detail::merge_ranges(ranges);
  return ranges;
}

}  // namespace glyphmend
