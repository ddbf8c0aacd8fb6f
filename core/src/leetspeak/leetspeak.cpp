// The leetspeak table: 24 RE2 expressions, compiled once per process.
//
// Each slot holds two compiled forms of the same expression:
//   * the expression exactly as written, run anchored at the position; every
//     reported leetspeak match and its length come from this form;
//   * the same text with its "^" anchors removed, used only for an
//     unanchored leftmost search. Its leftmost match start is the first
//     position from which the anchored form matches (leftmost-first engines
//     report the leftmost start, and an anchor that stands before any
//     consumed byte is always true at the start of an anchored run), so a
//     failed search proves that no anchored run matches before its end.
//
// Both forms are built together by one function-local static, so concurrent
// first users wait for a single build (C++ "magic statics"). RE2 objects may
// be used from several threads at once.
//
// Tested by leetspeak_test.cpp (expressions, settings, leftmost-first
// lengths) and matcher_test.cpp (agreement with a plain reference matcher).
#include "leetspeak/leetspeak.h"

#include <re2/re2.h>

#include <memory>

#include "util/check.h"

namespace glyphmend::detail::leetspeak {
namespace {

// Byte for byte as designed; the raw literals keep every backslash.
constexpr std::string_view kExpressions[kSlots] = {
    R"re(^(?:\/-*\\|[\[\(\{<]L))re",                                    // a
    R"re(^[\\\/\[\]\{\}\(\)\:\|iIljJ17T!](?:3|\-*[\]\)\}>]))re",        // b
    {},                                                                 // c
    R"re(^(?:[\\\/\[\{\(\:\|iIljJ1T!][\]\}\)>7]|\][\}\)>7]|\}[\]\)>7]|\)[\]\}>7]|7[\]\}\)>]|c[\\\/\[\{\(\:\|iIljJ1T!]))re",  // d
    R"re(^[\(\{\[<cC]\-+)re",                                           // e
    R"re(^[\\\/\[\]\{\}\(\)\:\|iIljJ17T!]=+)re",                        // f
    R"re(^[\(\{\[<cC]_*[\+,\.])re",                                     // g
    R"re(^(?:\}\{|[\\\/\[\]\{\}\(\)\:\|iIljJ17T!][\-~\+]+[\\\/\[\]\{\}\(\)\:\|iIljJ17T!]))re",  // h
    R"re(^\]\[)re",                                                     // i
    R"re(^[\,\.\+]?_+[\\\/\[\]\{\}\(\)\:\|iIljJ17T!])re",               // j
    R"re(^(?:[\\\/\]\}\)\:\|iIljJ17T!][\(\{\[<cC]|\[[\(\{<cC]|\([\{<cC]|\{[<cC]))re",  // k
    R"re(^[\\\/\[\]\{\}\(\)\:\|iIljJ17T!]_+)re",                        // l
    R"re(^(?:[\/\[\]\{\}\(\)\:\|iIljJ17T!<](?:[vV]|\\\/)[>\\\[\]\{\}\(\)\:\|iIljJ17T!]|[\/\[\]\{\}\(\)\:\|iIljJ17T!]\\[\/\[\]\{\}\(\)\:\|iIljJ17T!]\\|[\\\[\]\{\}\(\)\:\|iIljJ17T!]\/[\\\[\]\{\}\(\)\:\|iIljJ17T!]\/|[n1^]{2}|rn))re",  // m
    R"re(^(?:[\/\[\]\{\}\(\)\:\|iIljJ17T!<]\\[>\/\[\]\{\}\(\)\:\|iIljJ17T!]|\/[vV]|^\/))re",  // n
    R"re(^[\(\{\[<cC][\]\}\)>7])re",                                    // o
    R"re(^[\\\/\[\]\{\}\(\)\:\|iIljJ17T!][o0\*^])re",                   // p
    R"re(^(?:[\(\{\[<cC][\]\}\)>7]|[oO0])_+)re",                        // q
    R"re(^[\\\/\[\]\{\}\(\)\:\|iIljJ17T!][2Zz`\?])re",                  // r
    {},                                                                 // s
    R"re(^[\-~]+[\\\/\[\]\{\}\(\)\:\|iIljJ17T!][\-~]+)re",              // t
    R"re(^(?:[\\\/\[\]\{\}\(\)\:\|iIljJ17T!<]_+[>\\\/\[\]\{\}\(\)\:\|iIljJ17T!]|L[\\\/\[\]\{\}\(\)\:\|iIljJ17T!]))re",  // u
    R"re(^(?:[\\\[\]\{\}\(\)\:\|iIljJ17T!]\/|\\[\/\[\]\{\}\(\)\:\|iIljJ17T!]|\\\|))re",  // v
    R"re(^(?:[\(\{\[<cC]n[\]\}\)>7]|\\_*(?:\/\\|[^xX\[\]\{\}\(\)\:\|iIljJ17T!])_*\/|[vVuU]{2}|\\N))re",  // w
    R"re(^[>\}\)\]][<\{\(\[])re",                                       // x
    R"re(^`\/)re",                                                      // y
    R"re(^(?:([~\-][\\\/])|[7>])_+)re",                                 // z
};

// 80 MiB for each expression's lazily built DFA cache.
constexpr std::int64_t kMaxMem = 83886080;

RE2::Options compile_options() {
  RE2::Options o;
  o.set_encoding(RE2::Options::EncodingLatin1);
  o.set_case_sensitive(true);
  o.set_longest_match(false);
  o.set_log_errors(false);
  o.set_max_mem(kMaxMem);
  return o;
}

struct Table {
  std::unique_ptr<const RE2> anchored[kSlots];
  std::unique_ptr<const RE2> unanchored[kSlots];
};

const Table& table() noexcept {
  static const Table* const t = [] {
    auto* built = new Table;  // lives until the process exits
    const RE2::Options opts = compile_options();
    for (int slot = 0; slot < kSlots; ++slot) {
      if (kExpressions[slot].empty()) continue;
      built->anchored[slot] = std::make_unique<const RE2>(kExpressions[slot], opts);
      GLYPHMEND_CHECK(built->anchored[slot]->ok());
      const Analysis a = analyse(kExpressions[slot]);
      GLYPHMEND_CHECK(a.ok && !a.nullable);
      built->unanchored[slot] = std::make_unique<const RE2>(a.unanchored, opts);
      GLYPHMEND_CHECK(built->unanchored[slot]->ok());
    }
    return built;
  }();
  return *t;
}

}  // namespace

std::string_view expression(int slot) noexcept {
  GLYPHMEND_CHECK(slot >= 0 && slot < kSlots);
  return kExpressions[slot];
}

Prefixes::Prefixes(const Analysis& a) : first_(a.first), singles_(a.singles) {
  int rows = 1;
  for (int b = 0; b < 256; ++b) {
    if (!a.first.test(std::uint8_t(b)) || a.pairs[b].empty()) continue;
    int r = 1;
    while (r < rows && rows_[r].words != a.pairs[b].words) ++r;
    if (r == rows) {
      GLYPHMEND_CHECK(rows < int(rows_.size()));
      rows_[rows++] = a.pairs[b];
    }
    row_of_[b] = std::uint8_t(r);
  }
}

const std::array<Prefixes, kSlots>& prefixes() noexcept {
  static const std::array<Prefixes, kSlots> sets = [] {
    std::array<Prefixes, kSlots> s{};
    for (int slot = 0; slot < kSlots; ++slot) {
      if (kExpressions[slot].empty()) continue;
      const Analysis a = analyse(kExpressions[slot]);
      // A nullable expression could match before any byte; the matcher's
      // skip would then be wrong, so such a table is a fault.
      GLYPHMEND_CHECK(a.ok && !a.nullable);
      s[slot] = Prefixes(a);
    }
    return s;
  }();
  return sets;
}

const re2::RE2* Regexes::operator[](int slot) const noexcept {
  GLYPHMEND_CHECK(slot >= 0 && slot < kSlots);
  return table().anchored[slot].get();
}

std::optional<std::size_t> run_anchored(int slot, std::string_view rest) noexcept {
  const RE2* re = REGEXES[slot];
  GLYPHMEND_CHECK(re != nullptr);
  re2::StringPiece m;
  if (!re->Match(re2::StringPiece(rest.data(), rest.size()), 0, rest.size(), RE2::ANCHOR_START, &m, 1))
    return std::nullopt;
  return m.size();
}

std::optional<std::size_t> search(int slot, std::string_view text) noexcept {
  GLYPHMEND_CHECK(slot >= 0 && slot < kSlots);
  const RE2* re = table().unanchored[slot].get();
  GLYPHMEND_CHECK(re != nullptr);
  re2::StringPiece m;
  if (!re->Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), RE2::UNANCHORED, &m, 1))
    return std::nullopt;
  return static_cast<std::size_t>(m.data() - text.data());
}

}  // namespace glyphmend::detail::leetspeak
