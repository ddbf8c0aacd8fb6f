// glyphmend/cured_string.h: cure() and the CuredString it returns.
//
// Curing:
//   auto r = glyphmend::cure("\xF0\x9D\x94\xA5ello", glyphmend::Options{});
//   if (r.ok()) std::cout << r.value().str();      // "hello"
//
// Matching: a CuredString compares and searches with tolerance for the
// look-alikes that remain (case, similar ASCII characters such as 0 and o,
// leetspeak such as |-| for h, repeated letters and a repeated separator):
//   r.value().contains("hello");  r.value().find("hello");
//
// Censoring and replacing change the text in place:
//   s.censor("hello", U'*');  s.replace("hi", "hey");
//
// All positions are UTF-8 byte offsets into the cured text.
// Every text argument may be any byte string: invalid UTF-8 is read as U+FFFD
// per maximal invalid subsequence; replacement texts are stored with invalid
// sequences replaced by U+FFFD, so the cured text always stays valid UTF-8.
#ifndef GLYPHMEND_CURED_STRING_H_
#define GLYPHMEND_CURED_STRING_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyphmend/error.h"
#include "glyphmend/options.h"

namespace glyphmend {

// A byte range [start, end) of a cured text, both ends on code point boundaries.
struct Range {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const Range&) const noexcept = default;
};

// One search result: an owned copy of the matched bytes and their offsets.
struct Match {
  std::string text;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  bool operator==(const Match&) const noexcept = default;
};

class CuredString;
namespace detail {
CuredString make_cured_string(std::string text) noexcept;
}

class CuredString {
 public:
  CuredString(CuredString&&) noexcept = default;
  CuredString& operator=(CuredString&&) noexcept = default;
  CuredString(const CuredString&) = default;
  CuredString& operator=(const CuredString&) = default;

  const std::string& str() const noexcept { return text_; }
  std::string_view view() const noexcept { return text_; }
  std::size_t size() const noexcept { return text_.size(); }

  // Comparisons: the caller's text is the pattern, used as given (not cured).
  [[nodiscard]] bool equals(std::string_view other) const noexcept;
  [[nodiscard]] bool starts_with(std::string_view other) const noexcept;
  [[nodiscard]] bool ends_with(std::string_view other) const noexcept;
  [[nodiscard]] bool contains(std::string_view other) const noexcept;

  // Every match, in order of position.
  [[nodiscard]] std::vector<Match> find(std::string_view other) const noexcept;
  // Matches of all texts, merged: ascending, never overlapping or touching.
  [[nodiscard]] std::vector<Range> find_multiple(std::span<const std::string_view> others) const noexcept;

  // Hides every match under `fill`, once per code point of the matched text.
  // An invalid fill (a surrogate or above U+10FFFF) is written as U+FFFD.
  void censor(std::string_view pattern, char32_t fill) noexcept;
  void censor_multiple(std::span<const std::string_view> patterns, char32_t fill) noexcept;
  // Puts `replacement` (possibly empty) in the place of every match.
  void replace(std::string_view pattern, std::string_view replacement) noexcept;
  void replace_multiple(std::span<const std::string_view> patterns, std::string_view replacement) noexcept;

 private:
  friend CuredString detail::make_cured_string(std::string text) noexcept;
  explicit CuredString(std::string text) noexcept : text_(std::move(text)) {}
  std::string text_;
};

// Either a CuredString or a CureError.
class [[nodiscard]] CureResult {
 public:
  CureResult(CuredString value) noexcept : value_(std::move(value)), ok_(true) {}
  CureResult(CureError error) noexcept : value_(detail::make_cured_string({})), error_(error) {}

  bool ok() const noexcept { return ok_; }
  explicit operator bool() const noexcept { return ok_; }
  // Valid only when ok().
  CuredString& value() & noexcept { return value_; }
  const CuredString& value() const& noexcept { return value_; }
  CuredString&& value() && noexcept { return std::move(value_); }
  // Valid only when !ok().
  CureError error() const noexcept { return error_; }

 private:
  CuredString value_;
  CureError error_ = CureError::MalformedStatusStack;
  bool ok_ = false;
};

// Cures a whole text: drops control, private-use and nonspacing characters,
// turns non-ASCII whitespace into spaces, reorders right-to-left text into
// visual order (unless option::disable_bidi), and cures every code point.
// `text` may be any byte string; invalid UTF-8 is decoded as U+FFFD per
// maximal invalid subsequence.
[[nodiscard]] CureResult cure(std::string_view text, Options options) noexcept;

}  // namespace glyphmend

#endif  // GLYPHMEND_CURED_STRING_H_
