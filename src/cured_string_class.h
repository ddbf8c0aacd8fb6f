// src/cured_string_class.h: the prototype methods of the class CuredString.
//
// Tested by test/cured_string.test.js.
#ifndef GLYPHMEND_NODE_CURED_STRING_CLASS_H_
#define GLYPHMEND_NODE_CURED_STRING_CLASS_H_

#include <node_api.h>

namespace glyphmend_node {

// Edits the record's text in place and returns undefined: a replacement of "ab" fills with 'a',
// and an empty one throws before the text changes.
napi_value cured_string_censor(napi_env env, napi_callback_info info);
napi_value cured_string_censor_multiple(napi_env env, napi_callback_info info);
// Runs the same body template as endsWith, equals and startsWith; a missing argument reads as
// undefined and throws instead of giving false.
napi_value cured_string_contains(napi_env env, napi_callback_info info);
napi_value cured_string_ends_with(napi_env env, napi_callback_info info);
napi_value cured_string_equals(napi_env env, napi_callback_info info);
napi_value cured_string_find(napi_env env, napi_callback_info info);
// The core returns bare byte ranges here, so match_records must copy their bytes while the text is
// still unchanged.
napi_value cured_string_find_multiple(napi_env env, napi_callback_info info);
napi_value cured_string_replace(napi_env env, napi_callback_info info);
napi_value cured_string_replace_multiple(napi_env env, napi_callback_info info);
napi_value cured_string_starts_with(napi_env env, napi_callback_info info);
napi_value cured_string_to_string(napi_env env, napi_callback_info info);

}  // namespace glyphmend_node

#endif  // GLYPHMEND_NODE_CURED_STRING_CLASS_H_
