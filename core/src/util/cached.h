// Code point iterators that remember what they have produced.
//
// Cached decodes a UTF-8 text lazily and appends every code point it hands
// out to a record, so the text can be replayed from any earlier read index
// without decoding it again; the matcher replays its pattern this way on
// every attempt. CachedPeek adds a one-code-point look-ahead, recorded but
// not consumed.
//
// Invalid UTF-8 decodes as U+FFFD per maximal subpart (util/utf8.h); the
// source advances by the bytes actually consumed.
//
// Tested by cached_test.cpp.
#ifndef GLYPHMEND_UTIL_CACHED_H_
#define GLYPHMEND_UTIL_CACHED_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "util/utf8.h"

namespace glyphmend::detail {

class Cached {
 public:
  Cached() = default;
  explicit Cached(std::string_view source) noexcept : source_(source) {}

  // The recorded code point at the read index, else the next one decoded
  // from the source (recorded); nothing once both are used up.
  std::optional<char32_t> next() {
    if (read_ < record_.size()) return record_[read_++];
    const std::optional<char32_t> c = decode_into_record();
    if (c) ++read_;
    return c;
  }

  // The code point that next() would hand out, recording it if it has to be
  // decoded, without advancing the read index.
  std::optional<char32_t> peek() {
    if (read_ < record_.size()) return record_[read_];
    return decode_into_record();
  }

  std::size_t read_index() const noexcept { return read_; }
  // Replays the record from `index`, which must not exceed its length.
  void set_read_index(std::size_t index) noexcept { read_ = index <= record_.size() ? index : record_.size(); }
  void rewind() noexcept { read_ = 0; }

  // Forgets the record and continues with a new source.
  void rebase(std::string_view source) noexcept {
    record_.clear();
    read_ = 0;
    source_ = source;
  }

  const std::vector<char32_t>& record() const noexcept { return record_; }
  std::string_view source() const noexcept { return source_; }

 private:
  std::optional<char32_t> decode_into_record() {
    if (source_.empty()) return std::nullopt;
    const Decoded d = decode(source_, 0);
    source_.remove_prefix(d.len);
    record_.push_back(d.code);
    return d.code;
  }

  std::vector<char32_t> record_;
  std::string_view source_;
  std::size_t read_ = 0;
};

class CachedPeek {
 public:
  CachedPeek() = default;
  explicit CachedPeek(std::string_view source) noexcept : inner_(source) {}

  // (current, following): current as Cached::next gives it, following the
  // code point after it (recorded, not consumed) or nothing at the end.
  std::optional<std::pair<char32_t, std::optional<char32_t>>> next() {
    const std::optional<char32_t> current = inner_.next();
    if (!current) return std::nullopt;
    return std::pair{*current, inner_.peek()};
  }

  std::size_t read_index() const noexcept { return inner_.read_index(); }
  void rewind() noexcept { inner_.rewind(); }
  const std::vector<char32_t>& record() const noexcept { return inner_.record(); }

 private:
  Cached inner_;
};

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_UTIL_CACHED_H_
