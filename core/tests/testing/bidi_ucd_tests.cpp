// Readers of the bidi conformance files and a driver for the resolver (see
// bidi_ucd_tests.h). Test-only code; never linked into the library.
#include "testing/bidi_ucd_tests.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "bidi/paragraph.h"

namespace glyphmend::testing {
namespace {

// A flat object: key -> list of strings (a plain string is a list of one).
using Object = std::map<std::string, std::vector<std::string>, std::less<>>;

// A forward-only reader: i_ is the single cursor, helpers move it past what they consume, and
// false means the text did not have the expected shape. Nothing backs up after a failure, so a
// scanner that has returned false is finished. Commas are merely skipped, not checked, so a
// missing or doubled one is accepted.
class Scanner {
 public:
  explicit Scanner(std::string data) : s_(std::move(data)) {}

  // Calls f(object) for every object of the one top-level array.
  template <typename F>
  bool for_each_object(F&& f) {
    if (!skip_to('[')) return false;
    ++i_;
    Object object;
    // True is returned only on reaching the closing bracket; what follows it is not looked at.
    // Objects read before a syntax error have already gone to f by then, which is why both readers
    // discard their cases when this returns false.
    while (true) {
      ws();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ']') return true;
      if (s_[i_] == ',') { ++i_; continue; }
      if (s_[i_] != '{') return false;
      ++i_;
      // One Object is reused for the whole array, so f must copy whatever it wants to keep beyond
      // its call.
      object.clear();
      if (!read_object(object)) return false;
      f(object);
    }
  }

 private:
  bool skip_to(char c) {
    while (i_ < s_.size() && s_[i_] != c) ++i_;
    return i_ < s_.size();
  }
  void ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  bool read_string(std::string& out) {
    ws();
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    const std::size_t end = s_.find('"', i_ + 1);  // the files hold no escapes
    if (end == std::string::npos) return false;
    out.assign(s_, i_ + 1, end - i_ - 1);
    i_ = end + 1;
    return true;
  }
  bool read_object(Object& object) {
    std::string key, value;
    while (true) {
      ws();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == '}') { ++i_; return true; }
      if (s_[i_] == ',') { ++i_; continue; }
      if (!read_string(key)) return false;
      ws();
      if (i_ >= s_.size() || s_[i_] != ':') return false;
      ++i_;
      ws();
      // The entry is created before its value is read, so an empty array leaves a key with an
      // empty list. A repeated key appends to the earlier values instead of replacing them.
      auto& values = object[key];
      if (i_ < s_.size() && s_[i_] == '[') {
        ++i_;
        while (true) {
          ws();
          if (i_ >= s_.size()) return false;
          if (s_[i_] == ']') { ++i_; break; }
          if (s_[i_] == ',') { ++i_; continue; }
          if (!read_string(value)) return false;
          values.push_back(value);
        }
      } else {
        if (!read_string(value)) return false;
        values.push_back(value);
      }
    }
  }

  std::string s_;
  std::size_t i_ = 0;
};

// Binary mode keeps the bytes as they are on disk. Only a failed open gives nullopt here; an empty
// file gives an empty string, which for_each_object then rejects because it finds no opening
// bracket.
std::optional<std::string> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One string may hold several blank-separated numbers or just one, and the results are joined:
// both {"x 0 1"} and {"x", "0", "1"} give -1, 0, 1.
std::vector<int> parse_ints(const std::vector<std::string>& words) {
  std::vector<int> out;
  for (const std::string& w : words) {
    std::istringstream ss(w);
    std::string t;
    while (ss >> t) out.push_back(t == "x" ? -1 : std::atoi(t.c_str()));
  }
  return out;
}

std::vector<std::string> split_words(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& w : words) {
    std::istringstream ss(w);
    std::string t;
    while (ss >> t) out.push_back(t);
  }
  return out;
}

// The empty list is static so that a reference to it can be returned for a missing key. Callers
// cannot tell a missing key from an empty array.
const std::vector<std::string>& field(const Object& o, const char* key) {
  static const std::vector<std::string> empty;
  auto it = o.find(key);
  return it == o.end() ? empty : it->second;
}

}  // namespace

std::optional<std::vector<BidiCharacterCase>> read_bidi_character_test(const std::string& path) {
  auto data = slurp(path);
  if (!data) return std::nullopt;
  std::vector<BidiCharacterCase> cases;
  Scanner scanner(std::move(*data));
  const bool ok = scanner.for_each_object([&](const Object& o) {
    BidiCharacterCase c;
    // Taken before the push, so the first case gets 1.
    c.line = cases.size() + 1;
    for (const std::string& h : field(o, "codepointSequence"))
      c.codes.push_back(static_cast<char32_t>(std::strtoul(h.c_str(), nullptr, 16)));
    const auto& d = field(o, "direction");
    // -1 lies outside the values 0 to 2, so a missing direction does not pass for LTR.
    c.direction = d.empty() ? -1 : std::atoi(d[0].c_str());
    const auto& p = field(o, "embeddingLevel");
    c.paragraph_level = p.empty() ? -1 : std::atoi(p[0].c_str());
    c.levels = parse_ints(field(o, "resolvedLevelList"));
    c.order = parse_ints(field(o, "indexList"));
    cases.push_back(std::move(c));
  });
  if (!ok) return std::nullopt;
  return cases;
}

std::optional<std::vector<BidiClassCase>> read_bidi_test(const std::string& path) {
  auto data = slurp(path);
  if (!data) return std::nullopt;
  std::vector<BidiClassCase> cases;
  Scanner scanner(std::move(*data));
  const bool ok = scanner.for_each_object([&](const Object& o) {
    BidiClassCase c;
    c.line = cases.size() + 1;
    c.classes = split_words(field(o, "input"));
    const auto& b = field(o, "bitset");
    // A missing bitset becomes 0, which selects no paragraph level at all.
    c.bitset = b.empty() ? 0 : static_cast<unsigned>(std::atoi(b[0].c_str()));
    c.levels = parse_ints(field(o, "levels"));
    c.order = parse_ints(field(o, "reorder"));
    cases.push_back(std::move(c));
  });
  if (!ok) return std::nullopt;
  return cases;
}

// The resolver works in byte offsets and the conformance files in code point indexes; this
// translates between them. An early return leaves ok false, possibly with some paragraphs already
// filled in, so ok must be checked before the rest is used.
BidiOutcome run_bidi(const std::u32string& codes) {
  BidiOutcome out;
  bidi::BidiText text;
  if (bidi::resolve_text(codes, text)) return out;
  // Byte offset of each code point's first byte -> its index.
  std::vector<int> index_of(text.text.size() + 1, -1);
  {
    std::size_t pos = 0;
    // Needs exactly one encoded sequence in text.text for each entry of codes, in the same order.
    // For U+0061 U+05D0, which take 1 and 2 bytes, index_of becomes 0, 1, -1, -1: continuation
    // bytes and the end slot stay -1.
    for (std::size_t i = 0; i < codes.size(); ++i) {
      index_of[pos] = static_cast<int>(i);
      pos += bidi::lead_length(static_cast<unsigned char>(text.text[pos]));
    }
  }
  out.levels.assign(codes.size(), -1);
  std::vector<std::size_t> order;
  std::vector<std::uint8_t> line;
  for (const bidi::BidiParagraph& paragraph : text.paragraphs) {
    out.paragraph_levels.push_back(paragraph.level);
    if (bidi::visual_order(paragraph, text, order, line)) return out;
    for (std::size_t pos = paragraph.start; pos < paragraph.end;
         pos += bidi::lead_length(static_cast<unsigned char>(text.text[pos]))) {
      // pos counts from the start of the whole text, but line starts again at 0 for each
      // paragraph, hence the subtraction.
      out.levels[static_cast<std::size_t>(index_of[pos])] = line[pos - paragraph.start];
    }
    // Unlike line, order holds offsets into the whole text, so they index index_of directly.
    for (std::size_t pos : order) out.order.push_back(index_of[pos]);
  }
  out.ok = true;
  return out;
}

bool bidi_matches(const std::vector<int>& expected_levels, const std::vector<int>& expected_order,
                  const BidiOutcome& actual) {
  // The sizes must agree before the loops below, which use indexes of one vector in the other.
  if (!actual.ok || actual.levels.size() != expected_levels.size()) return false;
  for (std::size_t i = 0; i < expected_levels.size(); ++i) {
    if (expected_levels[i] >= 0 && expected_levels[i] != actual.levels[i]) return false;
  }
  std::vector<int> order;
  for (int i : actual.order) {
    // With expected levels x 1 1 and an actual order 0 2 1, index 0 is dropped and 2 1 is compared
    // with expected_order.
    if (expected_levels[static_cast<std::size_t>(i)] >= 0) order.push_back(i);
  }
  return order == expected_order;
}

// Writes the form parse_ints reads: -1, 0, 1 becomes "x 0 1".
std::string describe(const std::vector<int>& values) {
  std::string s;
  for (int v : values) {
    if (!s.empty()) s += ' ';
    s += v < 0 ? std::string("x") : std::to_string(v);
  }
  return s;
}

}  // namespace glyphmend::testing
