// Readable forms of values for test failure messages.
#ifndef GLYPHMEND_TESTS_TESTING_DESCRIBE_H_
#define GLYPHMEND_TESTS_TESTING_DESCRIBE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "glyphmend/translation.h"

namespace glyphmend::testing {

// "U+00E0"
std::string hex(std::uint32_t code);
// "05D0 0028 0061": code points in hex, separated by blanks.
std::string hex_codes(const std::u32string& codes);
// "cp U+0061", "text \"1/4\"", "removed"; "absent" for no translation.
std::string describe(const Translation& t);
std::string describe(const std::optional<Translation>& t);

}  // namespace glyphmend::testing

#endif  // GLYPHMEND_TESTS_TESTING_DESCRIBE_H_
