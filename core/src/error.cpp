// Display texts of CureError. Tested by error_test.cpp.
#include "glyphmend/error.h"

namespace glyphmend {

// Maps each listed error to a fixed text by a plain switch; the views point at string literals, so
// they stay valid for the whole run and nothing is allocated.
std::string_view message(CureError error) noexcept {
  switch (error) {
    case CureError::ExplicitDepthExceeded:
      return "r\" Attempted to create a unicode bidi level that exceeds `MAX_EXPLICIT_DEPTH` (125).\"";
    case CureError::ImplicitDepthExceeded:
      return "r\" Attempted to create a unicode bidi level that exceeds `MAX_IMPLICIT_DEPTH` (126).\"";
    case CureError::LevelBelowZero:
      return "r\" Attempted to lower a unicode bidi level that is already zero.\"";
    case CureError::LevelAboveImplicitDepth:
      return "r\" Attempted to raise a unicode bidi level that is already at `MAX_IMPLICIT_DEPTH` (126).\"";
    case CureError::MalformedRunSequence:
      return "r\" Got a malformed isolating run sequence structure.\"";
    case CureError::MalformedStatusStack:
      return "r\" Got a malformed bidi level override status stack.\"";
  }
  // Reached only when the value matches no case above, such as an integer cast to CureError; the
  // result is then an empty view whose data() is null.
  return {};
}

}  // namespace glyphmend
