// src/cured_string_class.cpp: the JavaScript class CuredString.
//
// What: the eleven prototype methods over a natively held cured text:
// censor, censorMultiple, contains, endsWith, equals, find, findMultiple,
// replace, replaceMultiple, startsWith, toString.
//
// Approach: every method runs the same frame: read the arguments, fetch the
// record behind `this` (a wrong receiver is reported before a wrong
// argument), convert the arguments left to right, run one core operation,
// convert the result. Converting an array may run JavaScript (an element
// getter) that calls methods of this same object; the record's text is only
// read after the last conversion, so the outer call sees a consistent record.
//
// Compromises: censor uses the first code point of its replacement and
// ignores the rest; an empty replacement is an error there, while replace
// accepts it.
//
// Tested by test/cured_string.test.js.
#include "cured_string_class.h"

#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "match_class.h"

namespace glyphmend_node {
namespace {

// The first code point of a non-empty UTF-8 text. JavaScript hands over
// well-formed UTF-8; a malformed lead or continuation reads as U+FFFD.
char32_t first_code_point(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > text.size()) return U'\uFFFD';
  if (length == 1) return lead;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return U'\uFFFD';
    code = (code << 6) | (byte(i) & 0x3F);
  }
  return code;
}

MaybeError fill_from_replacement(const std::string& replacement, char32_t* fill) {
  if (replacement.empty()) return BindingError{napi_invalid_arg, "Replacement string is empty.", nullptr};
  *fill = first_code_point(replacement);
  return std::nullopt;
}

std::vector<std::string_view> views_of(const std::vector<std::string>& texts) {
  return std::vector<std::string_view>(texts.begin(), texts.end());
}

MaybeError censor_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  CuredStringRecord* record = nullptr;
  std::string pattern, replacement;
  char32_t fill = 0;
  if (auto err = read_method_call(env, info, 2, &args, &record)) return err;
  if (auto err = string_from_js(env, args.argv[0], &pattern)) return err;
  if (auto err = string_from_js(env, args.argv[1], &replacement)) return err;
  if (auto err = fill_from_replacement(replacement, &fill)) return err;
  record->value.censor(pattern, fill);
  return undefined_result(env, out);
}

MaybeError censor_multiple_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  CuredStringRecord* record = nullptr;
  std::vector<std::string> patterns;
  std::string replacement;
  char32_t fill = 0;
  if (auto err = read_method_call(env, info, 2, &args, &record)) return err;
  if (auto err = string_list_from_js(env, args.argv[0], &patterns)) return err;
  if (auto err = string_from_js(env, args.argv[1], &replacement)) return err;
  if (auto err = fill_from_replacement(replacement, &fill)) return err;
  std::vector<std::string_view> views = views_of(patterns);
  record->value.censor_multiple(views, fill);
  return undefined_result(env, out);
}

MaybeError replace_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  CuredStringRecord* record = nullptr;
  std::string pattern, replacement;
  if (auto err = read_method_call(env, info, 2, &args, &record)) return err;
  if (auto err = string_from_js(env, args.argv[0], &pattern)) return err;
  if (auto err = string_from_js(env, args.argv[1], &replacement)) return err;
  record->value.replace(pattern, replacement);
  return undefined_result(env, out);
}

MaybeError replace_multiple_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  CuredStringRecord* record = nullptr;
  std::vector<std::string> patterns;
  std::string replacement;
  if (auto err = read_method_call(env, info, 2, &args, &record)) return err;
  if (auto err = string_list_from_js(env, args.argv[0], &patterns)) return err;
  if (auto err = string_from_js(env, args.argv[1], &replacement)) return err;
  std::vector<std::string_view> views = views_of(patterns);
  record->value.replace_multiple(views, replacement);
  return undefined_result(env, out);
}

// contains, endsWith, equals, startsWith: one text in, a boolean out.
template <bool (glyphmend::CuredString::*Compare)(std::string_view) const noexcept>
MaybeError compare_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  CuredStringRecord* record = nullptr;
  TextArgument other;
  if (auto err = read_method_call(env, info, 1, &args, &record)) return err;
  if (auto err = text_from_js(env, args.argv[0], &other)) return err;
  return boolean_result(env, (record->value.*Compare)(other.view()), out);
}

MaybeError find_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  CuredStringRecord* record = nullptr;
  TextArgument pattern;
  if (auto err = read_method_call(env, info, 1, &args, &record)) return err;
  if (auto err = text_from_js(env, args.argv[0], &pattern)) return err;
  return match_array(env, match_records(record->value.find(pattern.view())), out);
}

MaybeError find_multiple_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  CuredStringRecord* record = nullptr;
  std::vector<std::string> patterns;
  if (auto err = read_method_call(env, info, 1, &args, &record)) return err;
  if (auto err = string_list_from_js(env, args.argv[0], &patterns)) return err;
  std::vector<std::string_view> views = views_of(patterns);
  std::vector<glyphmend::Range> ranges = record->value.find_multiple(views);
  return match_array(env, match_records(record->value.view(), ranges), out);
}

MaybeError to_string_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  CuredStringRecord* record = nullptr;
  if (auto err = read_method_call(env, info, 1, &args, &record)) return err;
  return string_result(env, record->value.view(), out);
}

}  // namespace

napi_value cured_string_censor(napi_env env, napi_callback_info info) { return callback<censor_body>(env, info); }
napi_value cured_string_censor_multiple(napi_env env, napi_callback_info info) {
  return callback<censor_multiple_body>(env, info);
}
napi_value cured_string_contains(napi_env env, napi_callback_info info) {
  return callback<compare_body<&glyphmend::CuredString::contains>>(env, info);
}
napi_value cured_string_ends_with(napi_env env, napi_callback_info info) {
  return callback<compare_body<&glyphmend::CuredString::ends_with>>(env, info);
}
napi_value cured_string_equals(napi_env env, napi_callback_info info) {
  return callback<compare_body<&glyphmend::CuredString::equals>>(env, info);
}
napi_value cured_string_find(napi_env env, napi_callback_info info) { return callback<find_body>(env, info); }
napi_value cured_string_find_multiple(napi_env env, napi_callback_info info) {
  return callback<find_multiple_body>(env, info);
}
napi_value cured_string_replace(napi_env env, napi_callback_info info) { return callback<replace_body>(env, info); }
napi_value cured_string_replace_multiple(napi_env env, napi_callback_info info) {
  return callback<replace_multiple_body>(env, info);
}
napi_value cured_string_starts_with(napi_env env, napi_callback_info info) {
  return callback<compare_body<&glyphmend::CuredString::starts_with>>(env, info);
}
napi_value cured_string_to_string(napi_env env, napi_callback_info info) {
  return callback<to_string_body>(env, info);
}

}  // namespace glyphmend_node
