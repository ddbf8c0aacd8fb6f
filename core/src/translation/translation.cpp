// The cure of one code point: cure_char_inner(), the ascii-only and
// alphanumeric-only filter ensure_stripped_if(), appending a Translation to a
// string (the non-ASCII part of operator+=), and the public cure_char().
//
// Order of decisions for a code point c (lower = first code point of its full
// Unicode lowercase mapping; kept = c under retainCapitalization when
// lowercasing changes it, else lower):
//   1. kept is ASCII: take it (alphanumericOnly may drop it); no table search.
//   2. lowercasing changes c: the case-sensitive region, searched with c
//      itself, holds the capitals that look unlike their lowercase form;
//      its translations are uppercased under retainCapitalization.
//   3. the main region, searched with lower; its translations are never
//      uppercased (so under retainCapitalization U+00C0 still gives a).
//   4. nothing applies: kept, or Removed when asciiOnly/alphanumericOnly is
//      set (kept is non-ASCII here).
// A gated-off case-sensitive record falls through to the main region, and a
// gated-off main record to step 4.
//
// Everything is allocation-free except uppercasing a pool text, which needs an
// owned copy. The ASCII path of cure_char_inner and of operator+= is kept
// free of a stack frame: plain ASCII text costs about two to three times a
// bare UTF-8 encoding loop (bench/cure_char_bench.cpp).
//
// Tested by cure_char_test.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codepoint_table.h"
#include "glyphmend/translation.h"
#include "translation/cure_char.h"
#include "unicode/case.h"
#include "util/check.h"
#include "util/utf8.h"

namespace glyphmend {
namespace detail {
namespace {

bool is_ascii(std::string_view s) noexcept {
  for (const char ch : s) {
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  }
  return true;
}

// Uppercases a case-sensitive translation for retainCapitalization.
Translation uppercased(Translation t) {
  switch (t.kind()) {
    case Translation::Kind::CodePoint: {
      const char32_t x = t.code();
      if (x < 0x80) return Translation::code_point((x >= 'a' && x <= 'z') ? x - 32 : x);
      return Translation::code_point(to_upper(x));
    }
    case Translation::Kind::Text: {
      std::string s(t.text());
      for (char& ch : s) {
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
      }
      return Translation::owned_text(std::move(s));
    }
    case Translation::Kind::Removed:
      break;
  }
  return t;
}

}  // namespace

Translation ensure_stripped_if(Translation t, bool ascii_only, bool alphanumeric_only) noexcept {
  if (t.is_removed()) return t;
  if (ascii_only) {
    if (t.is_code_point() ? t.code() >= 0x80 : !is_ascii(t.text())) return Translation::removed();
  }
  if (alphanumeric_only) {
    if (t.is_code_point()) {
      if (!is_ascii_alphanumeric_or_space(t.code())) return Translation::removed();
    } else {
      for (const char ch : t.text()) {
        if (!is_ascii_alphanumeric_or_space(static_cast<unsigned char>(ch))) return Translation::removed();
      }
    }
  }
  return t;
}

namespace {

// Everything past the ASCII fast path. Kept out of line so that the fast path
// needs no stack frame.
[[gnu::noinline]] Translation cure_non_ascii(char32_t code, char32_t lower, Options options) noexcept {
  const bool retain_capitalization = options.has(option::retain_capitalization);
  const bool ascii_only = options.has(option::ascii_only);
  const bool alphanumeric_only = options.has(option::alphanumeric_only);
  const char32_t kept = (retain_capitalization && lower != code) ? code : lower;

  if (kept < 0x80) {
    if (alphanumeric_only && !is_ascii_alphanumeric_or_space(kept)) return Translation::removed();
    return Translation::code_point(kept);
  }
  if (lower != code) {
    if (std::optional<Translation> t = translate_case_sensitive(options, code)) {
      Translation result = std::move(*t);
      if (retain_capitalization) result = uppercased(std::move(result));
      return ensure_stripped_if(std::move(result), ascii_only, alphanumeric_only);
    }
  }
  // The main region holds nothing below U+0080, so an ASCII lower (U+212A
  // under retainCapitalization) needs no search there.
  if (lower >= 0x80) {
    if (std::optional<Translation> t = translate_main(options, lower)) {
      return ensure_stripped_if(std::move(*t), ascii_only, alphanumeric_only);
    }
  }
  if (ascii_only || alphanumeric_only) return Translation::removed();
  return Translation::code_point(kept);
}

}  // namespace

Translation cure_char_inner(std::uint32_t code, Options options) noexcept {
  GLYPHMEND_CHECK(is_scalar_value(code));
  if (code < 0x80) {
    // ASCII lowercases to ASCII, so `kept` is ASCII: no table search.
    const int kept = cure_ascii(static_cast<unsigned char>(code), options);
    return kept < 0 ? Translation::removed() : Translation::code_point(static_cast<char32_t>(kept));
  }
  return cure_non_ascii(code, to_lower(code), options);
}

}  // namespace detail

// Appending: operator+= (inline in translation.h) writes an ASCII code point
// itself and hands everything else here.
std::string& detail::append_translation(std::string& out, Translation&& t) {
  switch (t.kind()) {
    case Translation::Kind::CodePoint:
      detail::append_utf8(out, t.code());
      break;
    case Translation::Kind::Text:
      out.append(t.text());
      break;
    case Translation::Kind::Removed:
      break;
  }
  // Consume it: an owned buffer is released here, not when the caller's
  // moved-from object goes out of scope. Views need no work.
  if (t.owns_text()) {
    Translation spent = std::move(t);
  }
  return out;
}

Translation cure_char(std::uint32_t code, Options options) noexcept {
  if (!detail::is_scalar_value(code)) return Translation::removed();
  return detail::cure_char_inner(code, options);
}

}  // namespace glyphmend
