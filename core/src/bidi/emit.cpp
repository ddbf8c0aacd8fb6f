// Emission: hands the code points of a resolved paragraph to the character
// cure in visual order (the last step of the bidi path of cure()).
//
// Kept apart from reorder.cpp so that the resolver links without the
// character cure (the conformance tests drive it on its own). The character
// cure goes through CureCache (emit.h), which the bidi-disabled path of
// cure() uses as well.
//
// Tested by cure_test.cpp.
#include "bidi/emit.h"

#include "translation/cure_char.h"
#include "util/utf8.h"

namespace glyphmend::bidi {

void CureCache::miss(std::string& out, char32_t code, std::size_t slot) {
  Translation t = detail::cure_char_inner(code, options_);
  Value v{nullptr, 0, {}};
  bool remember = true;
  switch (t.kind()) {
    case Translation::Kind::CodePoint: {
      std::string utf8;
      detail::append_utf8(utf8, t.code());
      v.size = static_cast<std::uint8_t>(utf8.size());
      for (std::size_t i = 0; i < utf8.size(); ++i) v.bytes[i] = utf8[i];
      break;
    }
    case Translation::Kind::Text:
      // Pool texts are at most 31 bytes; an owned text dies with t.
      remember = !t.owns_text() && t.text().size() <= 0xFF;
      v.text = t.text().data();
      v.size = static_cast<std::uint8_t>(t.text().size());
      break;
    case Translation::Kind::Removed:
      break;
  }
  if (remember) {
    keys_[slot] = code;
    values_[slot] = v;
  }
  out += std::move(t);
}

std::optional<CureError> emit_paragraph(const BidiParagraph& paragraph, const BidiText& text, Options options,
                                        std::string& out, EmitScratch& scratch) {
  const std::string& s = text.text;
  const auto cure_at = [&](std::size_t pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
      const int c = cure_ascii(b, options);
      if (c >= 0) out.push_back(static_cast<char>(c));
      return;
    }
    scratch.cache.append(out, detail::decode(s, pos).code);
  };
  if (paragraph.level == 0 && paragraph.left_to_right_only) {
    // Every level is 0: the visual order is the logical order. Runs of
    // ASCII are cured straight into the output buffer.
    for (std::size_t i = paragraph.start; i < paragraph.end;) {
      const auto b = static_cast<unsigned char>(s[i]);
      if (b >= 0x80) {
        const detail::Decoded d = detail::decode(s, i);
        scratch.cache.append(out, d.code);
        i += d.len;
        continue;
      }
      std::size_t j = i;
      while (j < paragraph.end && static_cast<unsigned char>(s[j]) < 0x80) ++j;
      const std::size_t base = out.size();
      out.resize(base + (j - i));
      char* w = out.data() + base;
      for (; i < j; ++i) {
        const int c = cure_ascii(static_cast<unsigned char>(s[i]), options);
        if (c >= 0) *w++ = static_cast<char>(c);
      }
      out.resize(static_cast<std::size_t>(w - out.data()));
    }
    return std::nullopt;
  }
  line_levels(paragraph, text, scratch.line);
  if (auto error = visual_runs(scratch.line, scratch.runs)) return error;
  for_each_visual_code_point(paragraph, s, scratch.runs, cure_at);
  return std::nullopt;
}

}  // namespace glyphmend::bidi
