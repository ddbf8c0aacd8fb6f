// A slow, obvious bidi resolver for differential tests: never in production.
//
// It follows the text of UAX #9 on arrays of code points, one rule per pass:
// X9 really removes the characters it names (they are skipped while the
// sequences are built and resolved), BD9 matches isolate initiators with
// their PDIs by counting, W1 to W7 and N1 to N2 are separate passes. It
// shares with the library only the class and bracket lookups, and the
// choices that the cure makes on purpose: no NSM, the whole paragraph is
// one line, no mirroring, a 63-entry bracket stack that keeps the pairs found
// before it overflows, and removed characters placed after the fact (the
// level of the character before them, reset with trailing whitespace by L1).
#ifndef GLYPHMEND_TESTING_BIDI_REFERENCE_H_
#define GLYPHMEND_TESTING_BIDI_REFERENCE_H_

#include <string>
#include <vector>

namespace glyphmend::testing {

struct ReferenceBidi {
  std::vector<int> paragraph_levels;
  std::vector<int> levels;  // L1 level of every code point
  std::vector<int> order;   // indexes in visual order, paragraph after paragraph
};

// Every code point must have a class in the table.
ReferenceBidi reference_bidi(const std::u32string& codes);

}  // namespace glyphmend::testing

#endif  // GLYPHMEND_TESTING_BIDI_REFERENCE_H_
