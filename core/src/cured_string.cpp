// Construction of CuredString values; their operations live in string/.
#include "glyphmend/cured_string.h"

namespace glyphmend::detail {

CuredString make_cured_string(std::string text) noexcept { return CuredString(std::move(text)); }

}  // namespace glyphmend::detail
