// src/match_class.h: building Match objects and the members of the class.
//
// Tested by test/match.test.js.
#ifndef GLYPHMEND_NODE_MATCH_CLASS_H_
#define GLYPHMEND_NODE_MATCH_CLASS_H_

#include <node_api.h>

#include <memory>
#include <string_view>
#include <vector>

#include "convert.h"
#include "glyphmend/cured_string.h"

namespace glyphmend_node {

// Records of the matches of one search, in the order the search gave them.
std::vector<std::unique_ptr<MatchRecord>> match_records(std::vector<glyphmend::Match>&& matches);
// Records for byte ranges of `cured`: each copies its bytes now.
std::vector<std::unique_ptr<MatchRecord>> match_records(std::string_view cured,
                                                        const std::vector<glyphmend::Range>& ranges);
// A JavaScript array with one Match object per record.
MaybeError match_array(napi_env env, std::vector<std::unique_ptr<MatchRecord>>&& records, napi_value* out);

// Prototype members: getters `start` and `end`, method `toString`.
napi_value match_start(napi_env env, napi_callback_info info);
napi_value match_end(napi_env env, napi_callback_info info);
napi_value match_to_string(napi_env env, napi_callback_info info);

}  // namespace glyphmend_node

#endif  // GLYPHMEND_NODE_MATCH_CLASS_H_
