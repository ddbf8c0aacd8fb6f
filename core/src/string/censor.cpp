// censor, censor_multiple, replace and replace_multiple: in-place changes of
// a CuredString.
//
// Every match is searched in a snapshot of the text as it was when the call
// began, so text inserted by the call is never searched again. The ranges of
// one call ascend without overlapping, so the new text is the snapshot with
// each range replaced, built in one pass: the bytes between ranges are copied
// once instead of being moved again by every later replacement, and the
// snapshot is the old text itself, moved out rather than copied. Everything
// written is whole code points, so the text stays valid UTF-8; with no match
// the old text is put back untouched.
//
// censor writes one fill code point per code point of the matched text, so
// the text keeps its length in characters; the fills come from one buffer
// grown as needed and reused for every match of the call. An invalid fill (a
// surrogate or a value above U+10FFFF) is written as U+FFFD, and a
// replacement text is stored with its invalid sequences replaced by U+FFFD.
//
// Tested by censor_test.cpp.
#include <cstddef>
#include <string>
#include <vector>

#include "glyphmend/cured_string.h"
#include "similar/matcher.h"
#include "util/utf8.h"

namespace glyphmend {
namespace {

// Code points as the matcher decodes them (U+FFFD per maximal subpart).
std::size_t code_points_in(std::string_view s) noexcept {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += detail::decode(s, i).len) ++n;
  return n;
}

// Replaces each range that `next_range` yields (ascending, disjoint offsets
// into `snapshot`) by `replacement_for(matched bytes)`; the result goes to
// `text`, or the snapshot itself when there is no range.
template <typename NextRange, typename Replacement>
void rebuild(std::string& text, std::string&& snapshot, NextRange&& next_range, Replacement&& replacement_for) {
  std::string out;
  std::size_t copied = 0;
  bool any = false;
  while (const auto r = next_range()) {
    if (!any) out.reserve(snapshot.size());
    any = true;
    out.append(snapshot, copied, r->start - copied);
    out.append(replacement_for(std::string_view(snapshot).substr(r->start, r->end - r->start)));
    copied = r->end;
  }
  if (!any) {
    text = std::move(snapshot);
    return;
  }
  out.append(snapshot, copied);
  text = std::move(out);
}

class Fill {
 public:
  explicit Fill(char32_t fill) {
    detail::append_utf8(one_, fill);  // U+FFFD for a non-scalar value
  }
  // `count` repetitions of the fill, from a buffer that only grows.
  std::string_view repeated(std::size_t count) {
    while (buffer_.size() < count * one_.size()) buffer_ += one_;
    return std::string_view(buffer_).substr(0, count * one_.size());
  }

 private:
  std::string one_;
  std::string buffer_;
};

// Yields the given ranges in order, one per call.
auto from_vector(const std::vector<Range>& ranges) {
  return [&ranges, i = std::size_t{0}]() mutable -> std::optional<Range> {
    if (i == ranges.size()) return std::nullopt;
    return ranges[i++];
  };
}

}  // namespace

void CuredString::censor(std::string_view pattern, char32_t fill) noexcept {
  std::string snapshot = std::move(text_);
  detail::Matcher m(snapshot, pattern);
  Fill f(fill);
  rebuild(text_, std::move(snapshot), [&m] { return m.next(); },
          [&f](std::string_view matched) { return f.repeated(code_points_in(matched)); });
}

void CuredString::censor_multiple(std::span<const std::string_view> patterns, char32_t fill) noexcept {
  CuredString snapshot = detail::make_cured_string(std::move(text_));
  const std::vector<Range> ranges = snapshot.find_multiple(patterns);
  Fill f(fill);
  rebuild(text_, std::move(snapshot.text_), from_vector(ranges),
          [&f](std::string_view matched) { return f.repeated(code_points_in(matched)); });
}

void CuredString::replace(std::string_view pattern, std::string_view replacement) noexcept {
  const std::string with = detail::to_valid_utf8(replacement);
  std::string snapshot = std::move(text_);
  detail::Matcher m(snapshot, pattern);
  rebuild(text_, std::move(snapshot), [&m] { return m.next(); },
          [&with](std::string_view) { return std::string_view(with); });
}

void CuredString::replace_multiple(std::span<const std::string_view> patterns,
                                   std::string_view replacement) noexcept {
  const std::string with = detail::to_valid_utf8(replacement);
  CuredString snapshot = detail::make_cured_string(std::move(text_));
  const std::vector<Range> ranges = snapshot.find_multiple(patterns);
  rebuild(text_, std::move(snapshot.text_), from_vector(ranges),
          [&with](std::string_view) { return std::string_view(with); });
}

}  // namespace glyphmend
