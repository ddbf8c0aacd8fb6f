// src/options_object.cpp: the options object and the export `options`.
//
// What: turns `{ retainGreek: true, ... }` into the 32-bit option set.
//
// Approach: every one of the 27 keys is read, in a fixed order, before any
// preset is applied, so a malformed key is reported even when a preset would
// have made it irrelevant, and always the first malformed key in that order.
// An undefined property is an absent key; anything that is neither undefined
// nor a boolean (null included) is an error naming the key.
//
// Compromises: non-object values other than undefined and null (a string, a
// number given to `options`, a Number wrapper given to `cure`) are read as
// objects the way JavaScript reads properties of primitives; they carry none
// of the keys and give 0.
//
// Tested by test/options.test.js.
#include "options_object.h"

#include <string>
#include <string_view>

#include "glyphmend/options.h"

namespace glyphmend_node {
namespace {

struct OptionKey {
  const char* name;
  const char* suffix;  // appended to every reason about this key
};

constexpr OptionKey KEYS[OPTION_KEY_COUNT] = {
    {"retainCapitalization", " on Options.retainCapitalization"},
    {"disableBidi", " on Options.disableBidi"},
    {"retainDiacritics", " on Options.retainDiacritics"},
    {"retainGreek", " on Options.retainGreek"},
    {"retainCyrillic", " on Options.retainCyrillic"},
    {"retainHebrew", " on Options.retainHebrew"},
    {"retainArabic", " on Options.retainArabic"},
    {"retainDevanagari", " on Options.retainDevanagari"},
    {"retainBengali", " on Options.retainBengali"},
    {"retainArmenian", " on Options.retainArmenian"},
    {"retainGujarati", " on Options.retainGujarati"},
    {"retainTamil", " on Options.retainTamil"},
    {"retainThai", " on Options.retainThai"},
    {"retainLao", " on Options.retainLao"},
    {"retainBurmese", " on Options.retainBurmese"},
    {"retainKhmer", " on Options.retainKhmer"},
    {"retainMongolian", " on Options.retainMongolian"},
    {"retainChinese", " on Options.retainChinese"},
    {"retainJapanese", " on Options.retainJapanese"},
    {"retainKorean", " on Options.retainKorean"},
    {"retainBraille", " on Options.retainBraille"},
    {"retainEmojis", " on Options.retainEmojis"},
    {"retainTurkish", " on Options.retainTurkish"},
    {"asciiOnly", " on Options.asciiOnly"},
    {"alphanumericOnly", " on Options.alphanumericOnly"},
    {"all", " on Options.all"},
    {"pureHomoglyph", " on Options.pureHomoglyph"},
};

constexpr std::size_t ALL_KEY = 25;
constexpr std::size_t PURE_HOMOGLYPH_KEY = 26;

// Every per-key reason ends with the key's suffix.
MaybeError for_key(MaybeError err, const OptionKey& key) {
  if (err) err->reason += key.suffix;
  return err;
}

MaybeError options_body(napi_env env, napi_callback_info info, napi_value* out) {
  CallbackArgs args;
  if (auto err = read_callback_args(env, info, 1, &args)) return err;
  std::optional<Options> record;
  if (auto err = options_from_js(env, args.argv[0], &record)) return err;
  return unsigned_result(env, options(record), out);
}

}  // namespace

MaybeError options_from_js(napi_env env, napi_value value, std::optional<Options>* out) {
  bool present = false;
  if (auto err = optional_value_present(env, value, &present)) return err;
  if (!present) {
    out->reset();
    return std::nullopt;
  }
  Options record;
  for (std::size_t i = 0; i < OPTION_KEY_COUNT; ++i) {
    const OptionKey& key = KEYS[i];
    napi_value field = nullptr;
    if (auto err = named_property(env, value, key.name, &field)) return for_key(err, key);
    bool undefined = false;
    if (auto err = is_undefined(env, field, &undefined)) return for_key(err, key);
    if (undefined) continue;
    bool flag = false;
    if (auto err = bool_from_js(env, field, &flag)) return for_key(err, key);
    record.fields[i] = flag;
  }
  *out = record;
  return std::nullopt;
}

std::uint32_t options(const std::optional<Options>& record) noexcept {
  if (!record) return glyphmend::option::none;
  if (record->fields[PURE_HOMOGLYPH_KEY].value_or(false)) return glyphmend::option::pure_homoglyph;
  if (record->fields[ALL_KEY].value_or(false)) return glyphmend::option::all;
  std::uint32_t bits = 0;
  for (std::size_t bit = 0; bit < ALL_KEY; ++bit) {
    if (record->fields[bit].value_or(false)) bits |= 1u << bit;
  }
  return bits;
}

napi_value options_export(napi_env env, napi_callback_info info) {
  return callback<options_body>(env, info);
}

}  // namespace glyphmend_node
