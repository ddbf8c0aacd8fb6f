// The generated case-mapping runs (core/data/case_tables.inc) and the record
// they are made of; read by case.cpp and by the tests that sweep them.
#ifndef GLYPHMEND_UNICODE_CASE_RUNS_H_
#define GLYPHMEND_UNICODE_CASE_RUNS_H_

#include <cstdint>

namespace glyphmend::detail {

// Code points first + k * stride, for k < count, map to themselves plus delta.
struct CaseRun {
  std::uint32_t first;
  std::uint16_t count;
  std::uint8_t stride;
  std::int32_t delta;
};

#include "case_tables.inc"

}  // namespace glyphmend::detail

#endif  // GLYPHMEND_UNICODE_CASE_RUNS_H_
