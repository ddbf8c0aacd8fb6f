// src/match_class.cpp: the JavaScript class Match.
//
// What: one search result, made only by CuredString#find and #findMultiple:
// a copy of the matched bytes and their UTF-8 byte offsets in the cured
// text, read through the prototype getters `start` and `end` and the method
// `toString`.
//
// Approach: all records of a search are built (the bytes copied) before the
// first JavaScript object is made, so the objects never point into the
// CuredString and a later replace leaves them as they were. Offsets are
// UTF-8 byte offsets, returned as JavaScript numbers (napi_create_int64).
//
// Tested by test/match.test.js.
#include "match_class.h"

#include <algorithm>
#include <utility>

namespace glyphmend_node {
namespace {

MaybeError start_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  MatchRecord* record = nullptr;
  if (auto err = read_method_call(env, info, 1, &args, &record)) return err;
  return number_result(env, static_cast<std::int64_t>(record->value.start), out);
}

MaybeError end_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  MatchRecord* record = nullptr;
  if (auto err = read_method_call(env, info, 1, &args, &record)) return err;
  return number_result(env, static_cast<std::int64_t>(record->value.end), out);
}

MaybeError to_string_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  MatchRecord* record = nullptr;
  if (auto err = read_method_call(env, info, 1, &args, &record)) return err;
  return string_result(env, record->value.text, out);
}

MaybeError make_match(napi_env env, std::unique_ptr<MatchRecord>&& record, napi_value* out) {
  return create_wrapped_instance(env, std::move(record), out);
}

}  // namespace

std::vector<std::unique_ptr<MatchRecord>> match_records(std::vector<glyphmend::Match>&& matches) {
  std::vector<std::unique_ptr<MatchRecord>> records;
  records.reserve(matches.size());
  for (glyphmend::Match& match : matches) {
    records.push_back(std::make_unique<MatchRecord>(MatchRecord{std::move(match)}));
  }
  return records;
}

std::vector<std::unique_ptr<MatchRecord>> match_records(std::string_view cured,
                                                        const std::vector<glyphmend::Range>& ranges) {
  std::vector<std::unique_ptr<MatchRecord>> records;
  records.reserve(ranges.size());
  for (const glyphmend::Range& range : ranges) {
    // The core keeps ranges inside the text; clamping only keeps a defect
    // there from turning into an out-of-bounds copy.
    std::size_t start = std::min(range.start, cured.size());
    std::size_t end = std::min(std::max(range.end, start), cured.size());
    glyphmend::Match match{std::string(cured.substr(start, end - start)), start, end};
    records.push_back(std::make_unique<MatchRecord>(MatchRecord{std::move(match)}));
  }
  return records;
}

MaybeError match_array(napi_env env, std::vector<std::unique_ptr<MatchRecord>>&& records, napi_value* out) {
  return array_result(env, std::move(records), make_match, out);
}

napi_value match_start(napi_env env, napi_callback_info info) { return callback<start_body>(env, info); }
napi_value match_end(napi_env env, napi_callback_info info) { return callback<end_body>(env, info); }
napi_value match_to_string(napi_env env, napi_callback_info info) {
  return callback<to_string_body>(env, info);
}

}  // namespace glyphmend_node
