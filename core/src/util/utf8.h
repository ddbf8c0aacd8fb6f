// UTF-8 helpers shared by the cure, the matcher and the binding.
//
// decode() accepts any bytes. An ill-formed sequence decodes as U+FFFD and
// consumes its maximal subpart (the longest prefix of a well-formed sequence,
// at least one byte), the practice that Unicode (chapter 3, "U+FFFD
// Substitution of Maximal Subparts") and the WHATWG Encoding Standard
// recommend. It never reads past `end`.
//
// Tested by utf8_test.cpp.
#ifndef GLYPHMEND_UTIL_UTF8_H_
#define GLYPHMEND_UTIL_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glyphmend::detail {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Decoded {
  char32_t code;     // the scalar value, or U+FFFD for an ill-formed sequence
  std::uint8_t len;  // bytes consumed, 1..4
};

constexpr bool is_scalar_value(std::uint32_t c) noexcept {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes the code point starting at p; requires p < end.
inline Decoded decode(const unsigned char* p, const unsigned char* end) noexcept {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return {b0, 1};
  const std::ptrdiff_t avail = end - p;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (avail >= 2 && (p[1] & 0xC0) == 0x80) return {char32_t((b0 & 0x1F) << 6 | (p[1] & 0x3F)), 2};
    return {kReplacementCharacter, 1};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // Second byte range depends on the lead: E0 A0..BF, ED 80..9F, others 80..BF.
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
    if (avail < 2 || p[1] < lo || p[1] > hi) return {kReplacementCharacter, 1};
    if (avail < 3 || (p[2] & 0xC0) != 0x80) return {kReplacementCharacter, 2};
    return {char32_t((b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)), 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (avail < 2 || p[1] < lo || p[1] > hi) return {kReplacementCharacter, 1};
    if (avail < 3 || (p[2] & 0xC0) != 0x80) return {kReplacementCharacter, 2};
    if (avail < 4 || (p[3] & 0xC0) != 0x80) return {kReplacementCharacter, 3};
    return {char32_t((b0 & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F)), 4};
  }
  // 80..C1 and F5..FF never start a sequence.
  return {kReplacementCharacter, 1};
}

inline Decoded decode(std::string_view s, std::size_t pos) noexcept {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  return decode(b + pos, b + s.size());
}

// Appends the UTF-8 encoding of `c`; a non-scalar value is written as U+FFFD.
inline void append_utf8(std::string& out, char32_t c) {
  if (!is_scalar_value(c)) c = kReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    const char buf[2] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    out.append(buf, 2);
  } else if (c < 0x10000) {
    const char buf[3] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    out.append(buf, 3);
  } else {
    const char buf[4] = {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
                         char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    out.append(buf, 4);
  }
}

// True when every byte sequence of `s` is well-formed UTF-8.
inline bool is_valid_utf8(std::string_view s) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    if (*p < 0x80) { ++p; continue; }
    const Decoded d = decode(p, end);
    if (d.code == kReplacementCharacter && !(d.len == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] == 0xBD))
      return false;
    p += d.len;
  }
  return true;
}

// `s` with every ill-formed sequence replaced by U+FFFD (maximal subparts).
inline std::string to_valid_utf8(std::string_view s) {
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const Decoded d = decode(p, end);
    append_utf8(out, d.code);
    p += d.len;
  }
  return out;
}

// Number of code points in valid UTF-8 (counts lead bytes).
inline std::size_t count_code_points(std::string_view s) noexcept {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_UTIL_UTF8_H_
