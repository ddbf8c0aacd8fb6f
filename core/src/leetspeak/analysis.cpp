// A reader for the small regular-expression syntax of the leetspeak table,
// used to derive facts about each expression mechanically instead of by hand.
//
// It understands exactly what the expressions use: "^", groups "(?:...)" and
// "(...)", alternation, bracket classes of single characters (optionally
// negated), a backslash before ASCII punctuation, literal bytes, and the
// quantifiers *, +, ? and {n}. Anything else marks the analysis as not ok,
// which the table builder treats as a fault.
//
// For each sub-expression it computes, by the usual composition rules, the
// bytes a non-empty match can begin with, the one-byte matches, the two-byte
// prefixes of longer matches, and whether it is nullable. For XY: FIRST(X),
// plus FIRST(Y) when X is nullable; a one-byte string of X followed by FIRST(Y)
// gives prefixes; and so on (see concat). Every atom here matches at least one
// string, so the sets are exact, not just upper bounds.
//
// It also writes the expression back without its "^" anchors. Removing an
// anchor keeps the meaning of an anchored run only when no byte can have
// been consumed before it; the reader checks that for every "^" it drops.
//
// Tested by leetspeak_test.cpp (against the engine, for every byte value).
#include <array>
#include <cctype>

#include "leetspeak/leetspeak.h"

namespace glyphmend::detail::leetspeak {
namespace {

struct Info {
  ByteSet first;                   // first bytes of the non-empty strings
  ByteSet singles;                 // the one-byte strings
  std::array<ByteSet, 256> pairs;  // pairs[a] holds b when some string begins with a b
  bool nullable = true;            // the empty sequence
};

ByteSet if_(bool cond, const ByteSet& s) { return cond ? s : ByteSet{}; }

void add_product(std::array<ByteSet, 256>& pairs, const ByteSet& a, const ByteSet& b) {
  for (int x = 0; x < 256; ++x)
    if (a.test(std::uint8_t(x))) pairs[x] |= b;
}

// XY: prefixes of a string of X followed by a string of Y (every language
// here is non-empty, so each rule is exact).
Info concat(const Info& x, const Info& y) {
  Info r;
  r.first = x.first;
  r.first |= if_(x.nullable, y.first);
  r.singles = if_(y.nullable, x.singles);
  r.singles |= if_(x.nullable, y.singles);
  r.pairs = x.pairs;
  add_product(r.pairs, x.singles, y.first);
  if (x.nullable)
    for (int a = 0; a < 256; ++a) r.pairs[a] |= y.pairs[a];
  r.nullable = x.nullable && y.nullable;
  return r;
}

Info alternative(const Info& x, const Info& y) {
  Info r = x;
  r.first |= y.first;
  r.singles |= y.singles;
  for (int a = 0; a < 256; ++a) r.pairs[a] |= y.pairs[a];
  r.nullable = x.nullable || y.nullable;
  return r;
}

// X+: a single byte of X may be followed by any further string of X.
Info plus(const Info& x) {
  Info r = x;
  add_product(r.pairs, x.singles, x.first);
  return r;
}

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  Analysis run() {
    Info info = alternation(/*at_start=*/true);
    Analysis a;
    a.ok = ok_ && i_ == s_.size();
    a.first = info.first;
    a.singles = info.singles;
    a.pairs = info.pairs;
    a.nullable = info.nullable;
    a.unanchored = std::move(out_);
    return a;
  }

 private:
  bool more() const { return i_ < s_.size(); }
  char peek() const { return s_[i_]; }
  void fail() { ok_ = false; i_ = s_.size(); }

  static bool is_punct(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }

  Info alternation(bool at_start) {
    Info all = sequence(at_start);
    while (ok_ && more() && peek() == '|') {
      out_ += '|';
      ++i_;
      all = alternative(all, sequence(at_start));
    }
    return all;
  }

  Info sequence(bool at_start) {
    Info seq;  // empty: nullable, no first bytes
    while (ok_ && more() && peek() != '|' && peek() != ')') {
      if (peek() == '^') {
        // Dropped from the unanchored form; only sound before any byte.
        if (!at_start) return fail(), seq;
        ++anchors_;
        ++i_;
        continue;
      }
      Info item = quantified(at_start);
      at_start = false;
      seq = concat(seq, item);
    }
    return seq;
  }

  Info quantified(bool at_start) {
    const int anchors_before = anchors_;
    Info atom_info = atom(at_start);
    if (!ok_ || !more()) return atom_info;
    const char q = peek();
    // A repeated atom could meet its anchor again after consuming bytes.
    const bool repeats = q == '*' || q == '+' || q == '{';
    if (repeats && anchors_ != anchors_before) return fail(), atom_info;
    if (q == '*' || q == '?') {
      out_ += q;
      ++i_;
      if (q == '*') atom_info = plus(atom_info);
      atom_info.nullable = true;
    } else if (q == '+') {
      out_ += q;
      ++i_;
      atom_info = plus(atom_info);
    } else if (q == '{') {
      std::size_t j = i_ + 1;
      unsigned n = 0;
      while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) n = n * 10 + unsigned(s_[j++] - '0');
      if (j == i_ + 1 || j >= s_.size() || s_[j] != '}') return fail(), atom_info;
      out_.append(s_.substr(i_, j + 1 - i_));
      i_ = j + 1;
      Info repeated;  // the empty sequence
      for (unsigned k = 0; k < n; ++k) repeated = concat(repeated, atom_info);
      atom_info = repeated;
    }
    if (more() && (peek() == '*' || peek() == '+' || peek() == '?' || peek() == '{')) fail();  // lazy or stacked
    return atom_info;
  }

  Info atom(bool at_start) {
    Info info;
    info.nullable = false;
    const char c = peek();
    if (c == '(') {
      out_ += '(';
      ++i_;
      if (s_.substr(i_, 2) == "?:") {
        out_ += "?:";
        i_ += 2;
      } else if (more() && peek() == '?') {
        return fail(), info;  // flags and other group kinds are not used
      }
      info = alternation(at_start);
      if (!more() || peek() != ')') return fail(), info;
      out_ += ')';
      ++i_;
      return info;
    }
    if (c == '[') return bracket_class();
    if (c == '\\') {
      if (i_ + 1 >= s_.size() || !is_punct(s_[i_ + 1])) return fail(), info;
      info.first.set(static_cast<std::uint8_t>(s_[i_ + 1]));
      info.singles = info.first;
      out_.append(s_.substr(i_, 2));
      i_ += 2;
      return info;
    }
    // Metacharacters that the expressions never use unescaped.
    if (c == '.' || c == '$' || c == '*' || c == '+' || c == '?' || c == '{' || c == '}' || c == ']')
      return fail(), info;
    info.first.set(static_cast<std::uint8_t>(c));
    info.singles = info.first;
    out_ += c;
    ++i_;
    return info;
  }

  Info bracket_class() {
    Info info;
    info.nullable = false;
    const std::size_t open = i_;
    ++i_;
    bool negated = false;
    if (more() && peek() == '^') {
      negated = true;
      ++i_;
    }
    ByteSet members;
    bool any = false;
    while (ok_ && more() && peek() != ']') {
      char m = peek();
      if (m == '\\') {
        if (i_ + 1 >= s_.size() || !is_punct(s_[i_ + 1])) return fail(), info;
        m = s_[i_ + 1];
        i_ += 2;
      } else {
        // An unescaped hyphen would be a range, and "[:" could start a named
        // class; neither is part of this syntax.
        if (m == '-' || m == '[') return fail(), info;
        ++i_;
      }
      members.set(static_cast<std::uint8_t>(m));
      any = true;
    }
    if (!more() || !any) return fail(), info;
    ++i_;  // ']'
    out_.append(s_.substr(open, i_ - open));
    if (negated) {
      for (int b = 0; b < 256; ++b)
        if (!members.test(std::uint8_t(b))) info.first.set(std::uint8_t(b));
    } else {
      info.first = members;
    }
    info.singles = info.first;
    return info;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  bool ok_ = true;
  int anchors_ = 0;
  std::string out_;
};

}  // namespace

Analysis analyse(std::string_view expression_text) { return Reader(expression_text).run(); }

}  // namespace glyphmend::detail::leetspeak
