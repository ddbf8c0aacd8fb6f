// Invariant checks shared by the fuzz targets. A broken invariant aborts, so
// libFuzzer records the input as a crash.
#ifndef GLYPHMEND_FUZZ_COMMON_H_
#define GLYPHMEND_FUZZ_COMMON_H_

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "util/utf8.h"

#define FUZZ_ASSERT(cond)                                                        \
  do {                                                                           \
    if (!(cond)) {                                                               \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, \
                   #cond);                                                       \
      std::abort();                                                              \
    }                                                                            \
  } while (0)

inline bool on_boundary(std::string_view s, std::size_t offset) {
  return offset == s.size() || (offset < s.size() && (static_cast<unsigned char>(s[offset]) & 0xC0) != 0x80);
}

#endif  // GLYPHMEND_FUZZ_COMMON_H_
