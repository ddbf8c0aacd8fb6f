// src/cure_entry.h: the exported function `cure`.
//
// Tested by test/cure.test.js.
#ifndef GLYPHMEND_NODE_CURE_ENTRY_H_
#define GLYPHMEND_NODE_CURE_ENTRY_H_

#include <node_api.h>

namespace glyphmend_node {

// cure(text, options?) -> CuredString
napi_value cure_entry(napi_env env, napi_callback_info info);

}  // namespace glyphmend_node

#endif  // GLYPHMEND_NODE_CURE_ENTRY_H_
