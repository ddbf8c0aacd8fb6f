// Fuzzes cure(): the first four bytes are the option bits, the rest is the
// text, invalid UTF-8 included. Checks that the output is valid UTF-8, that
// asciiOnly leaves pure ASCII and that alphanumericOnly leaves only ASCII
// letters, digits, spaces and the form feed (whitespace below U+0080 bypasses
// the character cure when bidi is disabled).
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_common.h"
#include "glyphmend/glyphmend.h"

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
  // Curing is deterministic.
  auto again = glyphmend::cure(text, options);
  FUZZ_ASSERT(again.ok() && again.value().str() == out);
  return 0;
}
