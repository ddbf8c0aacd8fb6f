// glyphmend/error.h: the error value of cure().
//
// cure() never throws. The guards inside the bidirectional algorithm that
// would otherwise continue with broken state return one of these instead.
// With the explicit depth limit in force no input reaches them; they exist so
// that a defect shows up as a value, not as memory corruption.
#ifndef GLYPHMEND_ERROR_H_
#define GLYPHMEND_ERROR_H_

#include <cstdint>
#include <string_view>

namespace glyphmend {

enum class CureError : std::uint8_t {
  ExplicitDepthExceeded = 0,    // an explicit level above 125 (never returned by cure)
  ImplicitDepthExceeded = 1,    // the lowest odd level of a line would exceed 126
  LevelBelowZero = 2,           // lowering a level that is 0 (never returned by cure)
  LevelAboveImplicitDepth = 3,  // an implicit raise would pass 126
  MalformedRunSequence = 4,     // an isolating run sequence without level runs
  MalformedStatusStack = 5,     // the directional status stack is empty when needed
};

// The fixed display text of an error: r, a double quote, the body, a double
// quote (85, 85, 65, 90, 53 and 53 characters for the six variants).
// An out-of-range value gives an empty view.
[[nodiscard]] std::string_view message(CureError error) noexcept;

}  // namespace glyphmend

#endif  // GLYPHMEND_ERROR_H_
