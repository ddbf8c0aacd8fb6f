// src/options_object.h: JavaScript options objects as option bit sets.
//
// An options object holds up to 27 boolean keys: the 25 option bits in bit
// order, then the presets `all` and `pureHomoglyph`. Each key is absent
// (undefined), false or true; keys outside the list are never read.
//
// Tested by test/options.test.js.
#ifndef GLYPHMEND_NODE_OPTIONS_OBJECT_H_
#define GLYPHMEND_NODE_OPTIONS_OBJECT_H_

#include <node_api.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "convert.h"

namespace glyphmend_node {

inline constexpr std::size_t OPTION_KEY_COUNT = 27;

// The options object as read: one three-state field per key, in key order.
struct Options {
  std::array<std::optional<bool>, OPTION_KEY_COUNT> fields;
};

// Reads an options object. undefined and null give no record; any other
// value is read as an object, key by key in order, stopping at the first
// failure.
MaybeError options_from_js(napi_env env, napi_value value, std::optional<Options>* out);

// The bit set of a record: pureHomoglyph wins over all, which wins over the
// single keys; false never clears a bit; no record gives 0.
std::uint32_t options(const std::optional<Options>& record) noexcept;

// The exported function `options(value)`.
napi_value options_export(napi_env env, napi_callback_info info);

}  // namespace glyphmend_node

#endif  // GLYPHMEND_NODE_OPTIONS_OBJECT_H_
