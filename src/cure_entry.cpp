// src/cure_entry.cpp: the exported function `cure(text, options)`.
//
// What: copies the text to UTF-8 once, reduces the options argument to the
// option bit set, runs the core cure and wraps the cured text into a new
// CuredString object. The cured text stays native; no JavaScript string is
// made until a method asks for one.
//
// Approach: the text is converted before the options are looked at, so a bad
// text is reported before a bad options value. A JavaScript number is the bit
// set itself (ToUint32, no bit added or removed); every other value, a Number
// wrapper object included, goes through the options-object conversion.
//
// Tested by test/cure.test.js.
#include "cure_entry.h"

#include <cstdint>
#include <memory>
#include <string>

#include "convert.h"
#include "glyphmend/cured_string.h"
#include "glyphmend/error.h"
#include "options_object.h"

namespace glyphmend_node {
namespace {

MaybeError option_bits_from_js(napi_env env, napi_value value, std::uint32_t* bits) {
  napi_valuetype type = napi_undefined;
  if (auto err = type_of(env, value, &type)) return err;
  if (type == napi_number) return uint32_from_number(env, value, bits);
  // No options object (the usual call): the conversion would answer an
  // absent record, i.e. 0, after asking for the same type again.
  if (type == napi_undefined || type == napi_null) {
    *bits = options(std::nullopt);
    return std::nullopt;
  }
  std::optional<Options> record;
  if (auto err = options_from_js(env, value, &record)) return err;
  *bits = options(record);
  return std::nullopt;
}

MaybeError cure_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  if (auto err = read_callback_args(env, info, 2, &args)) return err;
  TextArgument text;
  if (auto err = text_from_js(env, args.argv[0], &text)) return err;
  std::uint32_t bits = 0;
  if (auto err = option_bits_from_js(env, args.argv[1], &bits)) return err;
  glyphmend::CureResult result = glyphmend::cure(text.view(), glyphmend::Options{bits});
  if (!result.ok()) return BindingError{napi_invalid_arg, std::string(glyphmend::message(result.error()))};
  auto record = std::make_unique<CuredStringRecord>(CuredStringRecord{std::move(result).value()});
  return create_wrapped_instance(env, std::move(record), out);
}

}  // namespace

napi_value cure_entry(napi_env env, napi_callback_info info) { return callback<cure_body>(env, info); }

}  // namespace glyphmend_node
