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

#include <cstring>
#include <string_view>

#include "translation/cure_char.h"
#include "util/check.h"
#include "util/utf8.h"

namespace glyphmend::bidi {

CureCache::CureCache(Options options) noexcept : options_(options) {
  for (unsigned c = 0; c < 128; ++c) ascii_[c] = static_cast<std::int16_t>(detail::cure_ascii(static_cast<unsigned char>(c), options));
}

const CureCache::Value& CureCache::fill(std::uint32_t key, std::size_t n, std::size_t slot) {
  unsigned char utf8[4];
  for (std::size_t i = 0; i < 4; ++i) utf8[i] = static_cast<unsigned char>(key >> (8 * i));
  const detail::Decoded d = detail::decode(utf8, utf8 + n);
  GLYPHMEND_CHECK(d.len == n && d.code >= 0x80);
  Translation t = detail::cure_char_inner(d.code, options_);
  Value v{};
  bool remember = true;
  switch (t.kind()) {
    case Translation::Kind::CodePoint: {
      std::string utf8;
      detail::append_utf8(utf8, t.code());
      v.size = static_cast<std::uint8_t>(utf8.size());
      std::memcpy(v.bytes, utf8.data(), utf8.size());
      break;
    }
    case Translation::Kind::Text: {
      const std::string_view text = t.text();
      GLYPHMEND_CHECK(text.size() <= kMaxBytes);
      v.size = static_cast<std::uint8_t>(text.size());
      if (t.owns_text()) {
        // An uppercased text is owned by t: keep a copy for this one write.
        spare_text_.assign(text);
        remember = false;
      }
      if (text.size() <= kInline) {
        std::memcpy(v.bytes, text.data(), text.size());
      } else {
        v.text = t.owns_text() ? spare_text_.data() : text.data();
      }
      break;
    }
    case Translation::Kind::Removed:
      break;
  }
  if (!remember) {
    spare_ = v;
    return spare_;
  }
  keys_[slot] = key;
  values_[slot] = v;
  return values_[slot];
}

namespace {

// Writes the code points of a paragraph whose line levels are `line`, cut
// into the visual runs `runs`.
template <typename Offset>
void emit_runs(const BidiParagraph& paragraph, const unsigned char* bytes, const std::uint8_t* line,
               std::size_t size, const std::vector<CompactVisualRun<Offset>>& runs, OutWriter& w,
               CureCache& cache) {
  // The visual order of for_each_visual_code_point(), with the code points of
  // an odd run found from their last byte backwards.
  for (const CompactVisualRun<Offset>& run : runs) {
    // The run ends where the line level changes.
    const std::uint8_t level = line[run.start];
    const std::size_t a = paragraph.start + run.start;
    const std::size_t b = paragraph.start + level_run_end(line, run.start, size);
    if ((level & 1) == 0) {
      for (std::size_t i = a; i < b;) {
        if (bytes[i] < 0x80) {
          cache.put_ascii(w, bytes[i++]);
          continue;
        }
        const std::size_t n = lead_length(bytes[i]);
        cache.put_utf8(w, bytes + i, n);
        i += n;
      }
    } else {
      for (std::size_t i = b; i > a;) {
        --i;
        if (bytes[i] < 0x80) {
          cache.put_ascii(w, bytes[i]);
          continue;
        }
        const std::size_t last = i;
        while (i > a && (bytes[i] & 0xC0) == 0x80) --i;
        cache.put_utf8(w, bytes + i, last - i + 1);
      }
    }
  }
}

}  // namespace

std::optional<CureError> emit_paragraph(const BidiParagraph& paragraph, const BidiText& text, OutWriter& w,
                                        EmitScratch& scratch) {
  const std::string& s = text.text;
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  CureCache& cache = scratch.cache;
  if (paragraph.in_logical_order()) {
    // Every level is 0: the visual order is the logical order.
    for (std::size_t i = paragraph.start; i < paragraph.end;) {
      if (bytes[i] < 0x80) {
        // A run of ASCII: room for all of it (each byte gives at most one).
        std::size_t j = i;
        while (j < paragraph.end && bytes[j] < 0x80) ++j;
        w.room(j - i);
        char* const begin = w.at();
        char* dst = begin;  // a local pointer: the writer is not reloaded per byte
        for (; i < j; ++i) cache.cure_ascii_to(dst, bytes[i]);
        w.advance(static_cast<std::size_t>(dst - begin));
        continue;
      }
      const std::size_t n = lead_length(bytes[i]);
      cache.put_utf8(w, bytes + i, n);
      i += n;
    }
    return std::nullopt;
  }
  const std::uint8_t* line = text.levels.data() + paragraph.start;
  const std::size_t size = paragraph.end - paragraph.start;
  if (size <= std::size_t{0xFFFFFFFFu}) {
    if (auto error = visual_runs(line, size, scratch.runs)) return error;
    emit_runs(paragraph, bytes, line, size, scratch.runs, w, cache);
  } else {
    if (auto error = visual_runs(line, size, scratch.long_runs)) return error;
    emit_runs(paragraph, bytes, line, size, scratch.long_runs, w, cache);
  }
  return std::nullopt;
}

}  // namespace glyphmend::bidi
