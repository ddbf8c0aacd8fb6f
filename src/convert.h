// src/convert.h: the conversions every callback of the Node.js binding uses.
//
// What: reading callback arguments, turning JavaScript strings and string
// arrays into owned UTF-8 text, building JavaScript results, wrapping native
// records into CuredString and Match objects and finding them again behind
// `this`, and turning every failure into one thrown JavaScript Error.
//
// Approach: every operation that can fail returns MaybeError, an empty
// optional on success or one BindingError. Errors travel upward unchanged and
// are thrown exactly once, by throw_binding_error, at the callback boundary
// (the `callback<Body>` adapter below). convert.cpp is the only file that
// knows how a napi_value behaves; the class files only pass values through.
//
// Compromises: native records carry no class field of their own; the class
// identity is the record's address in a per-thread set of live records of
// that class, so that native_of_this can reject a foreign wrapped object
// without reading a byte of its native data.
//
// Tested by test/convert.test.js, test/cured_string.test.js, test/match.test.js.
#ifndef GLYPHMEND_NODE_CONVERT_H_
#define GLYPHMEND_NODE_CONVERT_H_

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyphmend/cured_string.h"

namespace glyphmend_node {

// The one error record of the binding. `reason` becomes the JavaScript
// message and status_name(status) its `code`. `raw_exception` holds a value
// thrown by JavaScript code the binding ran (reference count 1); it is
// consumed by throw_binding_error.
struct BindingError {
  napi_status status = napi_generic_failure;
  std::string reason;
  napi_ref raw_exception = nullptr;
};

using MaybeError = std::optional<BindingError>;

// The two classes the binding creates instances of.
enum class ClassId : std::uint8_t { CuredString, Match };

// "CuredString" or "Match".
const char* class_name(ClassId id) noexcept;

// Native record behind a JavaScript CuredString: the cured text, owned.
struct CuredStringRecord {
  static constexpr ClassId class_id = ClassId::CuredString;
  glyphmend::CuredString value;
  napi_ref wrap = nullptr;  // from napi_wrap; deleted by finalize_native
  std::int64_t charged = 0;  // bytes reported to the engine at creation
  std::size_t native_bytes() const noexcept { return sizeof *this + value.view().size(); }
};

// Native record behind a JavaScript Match: an owned copy of the matched
// bytes and their UTF-8 byte offsets in the cured text.
struct MatchRecord {
  static constexpr ClassId class_id = ClassId::Match;
  glyphmend::Match value;
  napi_ref wrap = nullptr;
  std::int64_t charged = 0;
  std::size_t native_bytes() const noexcept { return sizeof *this + value.text.size(); }
};

// Argument slots and `this` of one callback. Capacity is 1 or 2.
struct CallbackArgs {
  napi_value argv[2] = {nullptr, nullptr};
  napi_value this_arg = nullptr;
};

// --- Arguments ------------------------------------------------------------

// napi_get_cb_info with `capacity` slots; missing arguments read as undefined.
MaybeError read_callback_args(napi_env env, napi_callback_info info, std::size_t capacity,
                              CallbackArgs* out);

// The UTF-8 form of a JavaScript string, NULs included, bytes as the host
// writes them. A non-string fails with the host's status (napi_string_expected)
// and a message naming the value.
MaybeError string_from_js(napi_env env, napi_value value, std::string* out);

// A string argument read for the length of one call. A text of up to
// INLINE_BYTES - 5 UTF-8 bytes is read with one napi_get_value_string_utf8
// call into the inline buffer; a longer one goes through string_from_js.
// Same bytes, same failures and messages as string_from_js.
class TextArgument {
 public:
  static constexpr std::size_t INLINE_BYTES = 256;
  TextArgument() = default;
  TextArgument(const TextArgument&) = delete;
  TextArgument& operator=(const TextArgument&) = delete;
  std::string_view view() const noexcept { return view_; }

 private:
  friend MaybeError text_from_js(napi_env env, napi_value value, TextArgument* out);
  char inline_[INLINE_BYTES];
  std::string heap_;
  std::string_view view_;
};

MaybeError text_from_js(napi_env env, napi_value value, TextArgument* out);

// An array of strings, in index order. A hole reads as undefined and fails.
MaybeError string_list_from_js(napi_env env, napi_value value, std::vector<std::string>* out);

// The text that names a value in conversion messages ("Number 42 ", "Null",
// "Object {\"a\":1}", "function f(..) ", ...).
MaybeError describe_js_value(napi_env env, napi_value value, std::string* out);

// --- Readings used by the options conversion and the cure entry -----------

// False for undefined and null (an absent optional value), true otherwise.
MaybeError optional_value_present(napi_env env, napi_value value, bool* present);
// True when the value is undefined (an absent field of an options object).
MaybeError is_undefined(napi_env env, napi_value value, bool* undefined);
// typeof value; a failure keeps its status with an empty reason.
MaybeError type_of(napi_env env, napi_value value, napi_valuetype* type);
// ToUint32 of a number (napi_coerce_to_number, napi_get_value_uint32).
MaybeError uint32_from_number(napi_env env, napi_value value, std::uint32_t* out);
// A named property; fails with "Failed to get property with field `key`".
MaybeError named_property(napi_env env, napi_value object, const char* key, napi_value* out);
// A JavaScript boolean; anything else fails with napi_boolean_expected.
MaybeError bool_from_js(napi_env env, napi_value value, bool* out);

// Fixed reasons of the two readings above, shared with the options conversion.
inline constexpr std::string_view OPTIONAL_VALUE_FAILED =
    "Failed to convert napi value into an optional value";
inline constexpr std::string_view BOOLEAN_FAILED = "Failed to convert napi value into a boolean";

// --- Results --------------------------------------------------------------

MaybeError boolean_result(napi_env env, bool value, napi_value* out);
MaybeError undefined_result(napi_env env, napi_value* out);
MaybeError number_result(napi_env env, std::int64_t value, napi_value* out);
MaybeError unsigned_result(napi_env env, std::uint32_t value, napi_value* out);
// Always with an explicit byte length, so NULs inside survive.
MaybeError string_result(napi_env env, std::string_view bytes, napi_value* out);

// The two steps of array_result that touch Node-API.
MaybeError begin_array(napi_env env, std::size_t length, napi_value* out);
MaybeError set_array_element(napi_env env, napi_value array, std::uint32_t index, napi_value item);

// A JavaScript array of `make(element)` for every element, in order. On a
// failure the elements not yet made are released with the vector.
template <class Element, class Maker>
MaybeError array_result(napi_env env, std::vector<Element>&& elements, Maker make, napi_value* out);

// --- Wrapped instances ----------------------------------------------------

// A new instance of the calling environment's class for Record, owning
// `record` through napi_wrap. On failure the record is released.
template <class Record>
MaybeError create_wrapped_instance(napi_env env, std::unique_ptr<Record> record, napi_value* out);

// The record behind `this`, when `this` is an instance of Record's class made
// by this binding. Nothing is read from the native data of any other object.
template <class Record>
MaybeError native_of_this(napi_env env, napi_value this_arg, Record** out);

// A method call on an instance of Record's class: reads up to `capacity`
// arguments and fetches the record behind `this`.
template <class Record>
MaybeError read_method_call(napi_env env, napi_callback_info info, std::size_t capacity,
                            CallbackArgs* args, Record** record) {
  if (auto err = read_callback_args(env, info, capacity, args)) return err;
  return native_of_this(env, args->this_arg, record);
}

// The napi_wrap finalizer: releases the record and deletes its wrap reference.
template <class Record>
void finalize_native(napi_env env, void* data, void* hint);

// --- Errors ---------------------------------------------------------------

// "Ok", "InvalidArg", ... "NoExternalBuffersAllowed"; "Unknown" above 22.
const char* status_name(napi_status status) noexcept;

// Throws `error` as a plain Error with `message` and `code`, unless an
// exception is already pending (that one wins) or the status is
// napi_pending_exception. Always returns NULL, the callback's return value.
napi_value throw_binding_error(napi_env env, BindingError&& error);

// Adapts `MaybeError body(env, info, &result)` to a Node-API callback: the
// single place where a BindingError turns into a JavaScript exception.
template <MaybeError (*Body)(napi_env, napi_callback_info, napi_value*)>
napi_value callback(napi_env env, napi_callback_info info) {
  napi_value result = nullptr;
  if (auto err = Body(env, info, &result)) return throw_binding_error(env, std::move(*err));
  return result;
}

// --- Per-environment state (module.cpp) -----------------------------------

// The calling environment's constructor of a class, or NULL before the
// module was initialised there (or when defining that class failed).
napi_ref class_constructor(napi_env env, ClassId id) noexcept;
// Set only while create_wrapped_instance runs napi_new_instance on this
// thread, so that the constructors accept that one call.
void set_native_construction(bool value) noexcept;

// --- Template definitions --------------------------------------------------

template <class Element, class Maker>
MaybeError array_result(napi_env env, std::vector<Element>&& elements, Maker make, napi_value* out) {
  napi_value array = nullptr;
  if (auto err = begin_array(env, elements.size(), &array)) return err;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    napi_value item = nullptr;
    if (auto err = make(env, std::move(elements[i]), &item)) return err;
    if (auto err = set_array_element(env, array, static_cast<std::uint32_t>(i), item)) return err;
  }
  *out = array;
  return std::nullopt;
}

}  // namespace glyphmend_node

#endif  // GLYPHMEND_NODE_CONVERT_H_
