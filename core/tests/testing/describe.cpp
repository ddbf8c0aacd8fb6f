/*
 * Turns code points and translations into short text for test output. The optional overload passes
 * a present value on to the Translation overload, which uses hex for single code points.
 */
#include "testing/describe.h"

#include <cstdio>

namespace glyphmend::testing {

std::string hex(std::uint32_t code) {
  char buf[16];
  // Four digits is a minimum: 0x28 gives U+0028, 0x1F600 gives U+1F600.
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(code));
  return buf;
}

std::string hex_codes(const std::u32string& codes) {
  std::string s;
  char buf[16];
  for (char32_t c : codes) {
    std::snprintf(buf, sizeof buf, "%s%04X", s.empty() ? "" : " ", static_cast<unsigned>(c));
    s += buf;
  }
  return s;
}

std::string describe(const Translation& t) {
  switch (t.kind()) {
    case Translation::Kind::CodePoint:
      return "cp " + hex(t.code());
    case Translation::Kind::Text:
      return std::string("text \"").append(t.text()).append("\"");
    case Translation::Kind::Removed:
      return "removed";
  }
  return "?";
}

std::string describe(const std::optional<Translation>& t) { return t ? describe(*t) : "absent"; }

}  // namespace glyphmend::testing
