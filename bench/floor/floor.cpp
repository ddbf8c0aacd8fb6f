// bench/floor/floor.cpp: the baseline of bench/addon_bench.js.
//
// One Node-API call that does the least an addon entry point taking a string
// and returning an object can do: fetch the argument, copy it out as UTF-8
// (length, then bytes, as the real binding does), and return a new empty
// object. The addon benchmark reports its calls as multiples of this one.
// Built only with GLYPHMEND_BENCH; never part of the published module.
#include <node_api.h>

#include <string>

namespace {

napi_value take_string(napi_env env, napi_callback_info info) {
  std::size_t argc = 1;
  napi_value argv[1] = {nullptr};
  if (napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr) != napi_ok) return nullptr;
  std::size_t length = 0;
  if (napi_get_value_string_utf8(env, argv[0], nullptr, 0, &length) != napi_ok) return nullptr;
  std::string text(length, '\0');
  if (napi_get_value_string_utf8(env, argv[0], text.data(), length + 1, &length) != napi_ok) return nullptr;
  napi_value object = nullptr;
  if (napi_create_object(env, &object) != napi_ok) return nullptr;
  return object;
}

}  // namespace

extern "C" {
NAPI_MODULE_EXPORT int32_t node_api_module_get_api_version_v1(void) { return NAPI_VERSION; }
NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  napi_value function = nullptr;
  if (napi_create_function(env, "takeString", NAPI_AUTO_LENGTH, take_string, nullptr, &function) == napi_ok) {
    napi_set_named_property(env, exports, "takeString", function);
  }
  return exports;
}
}
