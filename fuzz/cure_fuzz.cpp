// Fuzzes cure(): the first four bytes are the option bits, the rest is the
// text, invalid UTF-8 included. Checks that the output is valid UTF-8, that
// asciiOnly leaves pure ASCII and that alphanumericOnly leaves only ASCII
// letters, digits, spaces and the form feed (whitespace below U+0080 bypasses
// the character cure when bidi is disabled). Where the visual order is the
// logical order (bidi disabled, or an all-ASCII text) the output is compared
// with a reference built here, code point by code point, from the admission
// rules and cure_char_inner: this checks the ASCII fast paths and the
// bidi-disabled path against the general character cure. The public
// cure_char gets every 32-bit word of the text as a code point (surrogates
// and values past U+10FFFF included) and must obey the same filters.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_common.h"
#include "bidi/class.h"
#include "glyphmend/glyphmend.h"
#include "translation/cure_char.h"

namespace {

// The admission ranges of the string cure, written out from its table.
bool admitted_range(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xE01EF);
}

bool is_bidi_control(char32_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The cure of a text whose visual order is its logical order.
std::string reference(std::string_view text, glyphmend::Options options) {
  const bool bidi = !options.has(glyphmend::option::disable_bidi);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = glyphmend::detail::decode(text, i);
    i += d.len;
    char32_t c = d.code;
    if (!bidi && is_bidi_control(c)) continue;
    if (!admitted_range(c)) continue;
    const std::uint8_t k = glyphmend::bidi::class_of(c);
    if (k == glyphmend::bidi::kNotListed) continue;
    if (k == static_cast<std::uint8_t>(glyphmend::bidi::Class::WS)) {
      if (c >= 0x80) c = U' ';
      if (!bidi) {
        glyphmend::detail::append_utf8(out, c);
        continue;
      }
    }
    out += glyphmend::detail::cure_char_inner(c, options);
  }
  return out;
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
  const glyphmend::Options options{bits};

  auto result = glyphmend::cure(text, options);
  if (!result) {
    // The guards are unreachable with the explicit depth limit in force.
    FUZZ_ASSERT(!"cure returned an error");
  }
  const std::string& out = result.value().str();
  FUZZ_ASSERT(glyphmend::detail::is_valid_utf8(out));
  if (options.has(glyphmend::option::ascii_only)) {
    for (unsigned char c : out) FUZZ_ASSERT(c < 0x80);
  }
  if (options.has(glyphmend::option::alphanumeric_only)) {
    for (unsigned char c : out) {
      const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      FUZZ_ASSERT(alnum || c == ' ' || (c == '\f' && options.has(glyphmend::option::disable_bidi)));
    }
  }
  if (options.has(glyphmend::option::disable_bidi) || is_ascii(text)) FUZZ_ASSERT(out == reference(text, options));
  // cure_char on arbitrary 32-bit values.
  std::string chars;
  for (std::size_t i = 4; i + 4 <= size; i += 4) {
    std::uint32_t code;
    std::memcpy(&code, data + i, 4);
    if (i & 4) code &= 0x1FFFFF;  // every other word near the code space
    std::string one;
    one += glyphmend::cure_char(code, options);
    if (!glyphmend::detail::is_scalar_value(code)) FUZZ_ASSERT(one.empty());
    chars += one;
  }
  FUZZ_ASSERT(glyphmend::detail::is_valid_utf8(chars));
  if (options.has(glyphmend::option::ascii_only)) {
    for (unsigned char c : chars) FUZZ_ASSERT(c < 0x80);
  }
  if (options.has(glyphmend::option::alphanumeric_only)) {
    for (unsigned char c : chars) {
      FUZZ_ASSERT((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ');
    }
  }
  // Curing is deterministic.
  auto again = glyphmend::cure(text, options);
  FUZZ_ASSERT(again.ok() && again.value().str() == out);
  return 0;
}
