// The bulk form of the paragraph splitter, push_utf8(), builds the same
// working text, classes and paragraphs as one push() per decoded code point,
// including for ill-formed bytes (each maximal subpart becomes the three
// bytes of U+FFFD, so the text outgrows the input and the buffers must grow).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bidi/class.h"
#include "bidi/paragraph.h"
#include "util/utf8.h"

namespace glyphmend::bidi {
namespace {

struct Admitted {
  char32_t code;
  std::uint8_t cls;
};

// An admission like the cure's: drop the tab, DEL and private use, replace
// non-ASCII whitespace by a space.
Admitted admit(char32_t c) {
  if (c == 0x09 || c == 0x7F || (c >= 0xE000 && c <= 0xF8FF)) return {c, kNotListed};
  const std::uint8_t k = class_of(c);
  if (k == static_cast<std::uint8_t>(Class::WS) && c >= 0x80) return {U' ', k};
  return {c, k};
}

void expect_same_as_single_pushes(const std::string& bytes) {
  std::uint8_t ascii[128];
  for (unsigned c = 0; c < 128; ++c) ascii[c] = admit(c).cls;
  BidiText one, bulk;
  {
    ParagraphSplitter s(one, bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
      const detail::Decoded d = detail::decode(p, end);
      p += d.len;
      const Admitted a = admit(d.code);
      if (a.cls != kNotListed) s.push(a.code, static_cast<Class>(a.cls));
    }
    s.finish();
  }
  {
    ParagraphSplitter s(bulk, bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    s.push_utf8(p, p + bytes.size(), ascii, admit);
    s.finish();
  }
  EXPECT_EQ(bulk.text, one.text);
  EXPECT_EQ(bulk.initial, one.initial);
  EXPECT_EQ(bulk.paragraphs, one.paragraphs);
  EXPECT_EQ(bulk.current, one.current);
}

TEST(SplitterBulk, MatchesSinglePushes) {
  const std::string cases[] = {
      "",
      "a\nb",
      "\u2068c\u2069\r\n d",
      "1 2\u05D0x\u3000y\u2028z",          // whitespace replaced by one byte
      "\t\x7F\u00E9a\n\n\uE000\u0300",      // dropped code points
      "\u202B((a))\u202C\u2029b 1 \U0001D400\u0627\u0661",
      "\xFF",                                // one ill-formed byte: the text outgrows the input
      "\xC3\xE2\x82\xF0\x9F\x98 \x80\x80\x80\x80 a\xED\xA0\x80",  // truncated, stray, surrogate
      std::string(1000, '\x80') + "abc" + std::string(1000, '\xC3'),  // repeated growth, then ASCII
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    expect_same_as_single_pushes(c);
  }
}

TEST(SplitterBulk, MatchesSinglePushesOnRandomBytes) {
  std::mt19937 rng(0xB01C);
  const std::string pieces[] = {"a", " ", "\n", "1", "\u05D0", "\u0627", "\u2067", "\u2069", "\u2068",
                                "\u202E", "\u00A0", "\u3000", "\u4E00", "\U0001F600", "\x80", "\xE2\x82"};
  for (int trial = 0; trial < 2000; ++trial) {
    std::string s;
    const int n = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      if (rng() % 8 == 0) {
        s.push_back(static_cast<char>(rng() % 256));
      } else {
        s += pieces[rng() % std::size(pieces)];
      }
    }
    SCOPED_TRACE(trial);
    expect_same_as_single_pushes(s);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace glyphmend::bidi
