// glyphmend/translation.h: the cured form of one code point.
//
// A Translation is one of
//   CodePoint  a single Unicode scalar value (possibly the character itself),
//   Text       a short ASCII text, viewing the codepoint table's static string
//              pool, or owned when it had to be uppercased,
//   Removed    nothing: the character is dropped.
// Translations are moved, never shared. Appending one to a std::string with
// `out += std::move(t)` writes its UTF-8 form (nothing for Removed).
//
//   std::string out;
//   out += glyphmend::cure_char(U'\u0393', glyphmend::Options{});  // "r"
#ifndef GLYPHMEND_TRANSLATION_H_
#define GLYPHMEND_TRANSLATION_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "glyphmend/options.h"

namespace glyphmend {

class Translation {
 public:
  enum class Kind : std::uint8_t { CodePoint, Text, Removed };

  static Translation code_point(char32_t c) noexcept { return Translation(c); }
  // A view of static text (the table's pool); nothing is copied.
  static Translation text_view(std::string_view text) noexcept { return Translation(text); }
  // An owned text.
  static Translation owned_text(std::string text) noexcept {
    Translation t;
    t.kind_ = Kind::Text;
    t.owned_ = std::move(text);
    t.view_ = t.owned_;
    t.is_owned_ = true;
    return t;
  }
  static Translation removed() noexcept { return Translation(); }

  Translation(Translation&& other) noexcept { *this = std::move(other); }
  Translation& operator=(Translation&& other) noexcept {
    if (this == &other) return *this;
    kind_ = other.kind_;
    code_ = other.code_;
    is_owned_ = other.is_owned_;
    // Always take the other's buffer (empty unless it owns a text), so an
    // owned text held before the assignment is released now.
    owned_ = std::move(other.owned_);
    view_ = is_owned_ ? std::string_view(owned_) : other.view_;
    other.kind_ = Kind::Removed;
    other.is_owned_ = false;
    other.view_ = {};
    return *this;
  }
  // Translations are moved, never copied.
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  Kind kind() const noexcept { return kind_; }
  bool is_code_point() const noexcept { return kind_ == Kind::CodePoint; }
  bool is_text() const noexcept { return kind_ == Kind::Text; }
  bool is_removed() const noexcept { return kind_ == Kind::Removed; }
  // Valid only for CodePoint.
  char32_t code() const noexcept { return code_; }
  // Valid only for Text.
  std::string_view text() const noexcept { return view_; }
  bool owns_text() const noexcept { return is_owned_; }

 private:
  Translation() noexcept = default;
  explicit Translation(char32_t c) noexcept : kind_(Kind::CodePoint), code_(c) {}
  explicit Translation(std::string_view v) noexcept : kind_(Kind::Text), view_(v) {}

  Kind kind_ = Kind::Removed;
  char32_t code_ = 0;
  bool is_owned_ = false;
  std::string_view view_;
  std::string owned_;
};

namespace detail {
// Everything but an ASCII code point; use operator+=.
std::string& append_translation(std::string& out, Translation&& t);
}  // namespace detail

// Appends the UTF-8 form of a translation and consumes it. Inline for the
// common case, an ASCII code point, which is most of any cured text.
inline std::string& operator+=(std::string& out, Translation&& t) {
  if (t.is_code_point() && t.code() < 0x80) {
    out.push_back(static_cast<char>(t.code()));
    return out;
  }
  return detail::append_translation(out, std::move(t));
}

// The cure of one code point under `options`, for any 32-bit value: a value
// that is not a Unicode scalar value (a surrogate, or above U+10FFFF) gives
// Removed instead of aborting.
[[nodiscard]] Translation cure_char(std::uint32_t code, Options options) noexcept;

}  // namespace glyphmend

#endif  // GLYPHMEND_TRANSLATION_H_
