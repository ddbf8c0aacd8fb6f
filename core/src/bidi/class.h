// Bidirectional classes and paired brackets of Unicode 16.0, read in place
// from the embedded BIDI_TABLE blob (layout described in class.cpp).
//
// The table lists no nonspacing marks: the cure drops them, so the resolver
// never sees class NSM and UAX #9 W1 never applies. It lists no private use
// characters, no surrogates and no unassigned code points except those whose
// default class is BN (noncharacters, U+2065, the unassigned tag characters).
//
// Tested by bidi_class_test.cpp.
#ifndef GLYPHMEND_BIDI_CLASS_H_
#define GLYPHMEND_BIDI_CLASS_H_

#include <cstdint>
#include <optional>

namespace glyphmend::bidi {

// UAX #9 Bidi_Class, with the values stored in the table and in the per-byte
// class arrays of the resolver. There is deliberately no NSM.
enum class Class : std::uint8_t {
  B = 0,     // paragraph separator
  S = 1,     // segment separator
  WS = 2,    // whitespace
  ON = 3,    // other neutral
  ET = 4,    // European number terminator
  ES = 5,    // European number separator
  CS = 6,    // common number separator
  EN = 7,    // European number
  L = 8,     // left-to-right
  BN = 9,    // boundary neutral
  R = 10,    // right-to-left
  AN = 11,   // Arabic number
  AL = 12,   // Arabic letter
  LRE = 13,  // left-to-right embedding
  RLE = 14,  // right-to-left embedding
  PDF = 15,  // pop directional format
  LRO = 16,  // left-to-right override
  RLO = 17,  // right-to-left override
  LRI = 18,  // left-to-right isolate
  RLI = 19,  // right-to-left isolate
  FSI = 20,  // first strong isolate
  PDI = 21,  // pop directional isolate
};

inline constexpr std::uint8_t kClassCount = 22;
// The result of class_of() for a code point the table does not list.
inline constexpr std::uint8_t kNotListed = 22;

// The class lookup, Class::new in the naming of the design (a constructor
// function on the class type); `new` is a keyword in C++ and an enum cannot
// carry functions, so it is this free function. It returns the raw byte: the
// class value 0..21 of `code`, or kNotListed. Any 32-bit value is accepted.
// ASCII is answered from a 128-entry array; everything else takes a binary
// search narrowed by a page index. Aborts if the table holds a class value >= 22.
[[nodiscard]] std::uint8_t class_of(std::uint32_t code) noexcept;

// A class-range record as found by the lookup: code points first..last
// have class cls. For an unlisted code point the range is that code point
// alone, with cls = kNotListed.
struct ClassRange {
  std::uint32_t first;
  std::uint32_t last;
  std::uint8_t cls;
};
// Through the generated page index; class_range_search() is the plain binary
// search over all records, the same result (index_test.cpp sweeps both).
[[nodiscard]] ClassRange class_range_of(std::uint32_t code) noexcept;
[[nodiscard]] ClassRange class_range_search(std::uint32_t code) noexcept;

// class_of() with the last record found remembered: prose in one script
// keeps hitting the same few records, so most lookups skip the search.
class ClassCache {
 public:
  std::uint8_t operator()(std::uint32_t code) noexcept {
    if (code >= last_.first && code <= last_.last) return last_.cls;
    if (code < 0x80) return class_of(code);
    last_ = class_range_of(code);
    return last_.cls;
  }

 private:
  ClassRange last_{1, 0, kNotListed};  // empty
};

// The classes that X9 sets aside: the embedding and override initiators,
// PDF and BN stay in the text but are skipped by the rules that follow.
constexpr bool is_set_aside(Class k) noexcept {
  switch (k) {
    case Class::LRE: case Class::RLE: case Class::PDF: case Class::LRO: case Class::RLO: case Class::BN:
      return true;
    default:
      return false;
  }
}

enum class BracketKind : std::uint8_t { Opening, Closing };

struct Bracket {
  BracketKind kind;
  // The canonical opening bracket under which pairs are matched (BD16 lets a
  // closing bracket match an opening one or its canonical equivalent, so
  // U+2329 and U+3008 share the key U+3008).
  std::uint32_t key;
  bool operator==(const Bracket&) const noexcept = default;
};

// The paired-bracket property of `code` (BidiBrackets.txt), or nothing.
[[nodiscard]] std::optional<Bracket> lookup_bracket(std::uint32_t code) noexcept;

}  // namespace glyphmend::bidi

#endif  // GLYPHMEND_BIDI_CLASS_H_
