// Internal faults: a broken invariant of a compiled-in table, an invalid code
// point handed to the character cure, a leetspeak pattern that does not
// compile. The library never logs; it stops the process.
#ifndef GLYPHMEND_UTIL_CHECK_H_
#define GLYPHMEND_UTIL_CHECK_H_

#include <cstdlib>

#define GLYPHMEND_CHECK(cond)      \
  do {                             \
    if (!(cond)) [[unlikely]] {    \
      std::abort();                \
    }                              \
  } while (0)

#endif  // GLYPHMEND_UTIL_CHECK_H_
