// src/module.cpp: registration of the Node.js addon glyphmend_node.
//
// What: napi_register_module_v1 fills `exports` with, in this order, the
// functions `options` and `cure`, then the classes `CuredString` and
// `Match`. Neither class can be constructed from JavaScript; the binding
// makes instances itself through the constructors kept here.
//
// Approach:
// - Every member is a prototype property with attributes writable |
//   enumerable | configurable (7): for-in over an instance lists the members
//   and a program may replace a method; instances have no own properties.
// - Constructor table: each JavaScript environment (the main thread, every
//   worker) runs this initialisation and gets its own functions, classes and
//   table. The table is kept as Node-API instance data of the environment
//   (napi_set_instance_data) rather than in a process-wide map from thread to
//   table under a reader-writer lock: instance data is exactly "the table of
//   the environment making this call", needs no lock (an environment only
//   ever runs on its own thread), and is released when a worker's
//   environment ends instead of staying behind for a thread that is gone.
//   Node gives every load of the addon its own napi_env, so a second load in
//   the same environment (process.dlopen) gets its own classes and table.
// - Native-construction flag: one thread_local boolean, true only while
//   create_wrapped_instance runs napi_new_instance. The constructor callback
//   reads it to tell the binding's own construction from `new` in
//   JavaScript.
//
// Compromises: a failure while registering throws (the first one wins) and
// registration goes on, so `exports` holds whatever could be registered.
// The members are defined twice (by napi_define_class, then again on the
// prototype without a V8 signature) so that a wrong receiver reaches the
// binding's own check; see initialize().
//
// Tested by test/module.test.js and test/worker.test.js.
#include <node_api.h>

#include <cstddef>
#include <iterator>

#include "convert.h"
#include "cure_entry.h"
#include "cured_string_class.h"
#include "match_class.h"
#include "options_object.h"

namespace glyphmend_node {
namespace {

// Class name -> strong reference (count 1) to the class constructor.
struct ConstructorTable {
  napi_ref cured_string = nullptr;
  napi_ref match = nullptr;
};

thread_local bool native_construction = false;

void finalize_table(napi_env env, void* data, void* /*hint*/) {
  auto* table = static_cast<ConstructorTable*>(data);
  if (table->cured_string != nullptr) napi_delete_reference(env, table->cured_string);
  if (table->match != nullptr) napi_delete_reference(env, table->match);
  delete table;
}

constexpr auto MEMBER_ATTRIBUTES =
    static_cast<napi_property_attributes>(napi_writable | napi_enumerable | napi_configurable);
static_assert(MEMBER_ATTRIBUTES == 7);

constexpr napi_property_descriptor method(const char* name, napi_callback callback) {
  return {name, nullptr, callback, nullptr, nullptr, nullptr, MEMBER_ATTRIBUTES, nullptr};
}

constexpr napi_property_descriptor getter(const char* name, napi_callback callback) {
  return {name, nullptr, nullptr, callback, nullptr, nullptr, MEMBER_ATTRIBUTES, nullptr};
}

struct FunctionExport {
  const char* name;
  std::size_t length;
  napi_callback callback;
};

constexpr FunctionExport FUNCTIONS[] = {
    {"options", 7, options_export},
    {"cure", 4, cure_entry},
};

const napi_property_descriptor CURED_STRING_MEMBERS[] = {
    method("censor", cured_string_censor),
    method("censorMultiple", cured_string_censor_multiple),
    method("contains", cured_string_contains),
    method("endsWith", cured_string_ends_with),
    method("equals", cured_string_equals),
    method("find", cured_string_find),
    method("findMultiple", cured_string_find_multiple),
    method("replace", cured_string_replace),
    method("replaceMultiple", cured_string_replace_multiple),
    method("startsWith", cured_string_starts_with),
    method("toString", cured_string_to_string),
};

const napi_property_descriptor MATCH_MEMBERS[] = {
    getter("end", match_end),
    getter("start", match_start),
    method("toString", match_to_string),
};

struct ClassExport {
  const char* name;
  std::size_t length;
  const napi_property_descriptor* members;
  std::size_t member_count;
  napi_ref ConstructorTable::*slot;
};

const ClassExport CLASSES[] = {
    {"CuredString", 11, CURED_STRING_MEMBERS, std::size(CURED_STRING_MEMBERS), &ConstructorTable::cured_string},
    {"Match", 5, MATCH_MEMBERS, std::size(MATCH_MEMBERS), &ConstructorTable::match},
};

BindingError failure(napi_status status, const char* before, const char* name, const char* after = "`") {
  std::string reason(before);
  reason += name;
  reason += after;
  return BindingError{status, std::move(reason), nullptr};
}

// The constructor of both classes: only the binding may construct.
napi_value reject_js_construction(napi_env env, napi_callback_info /*info*/) {
  if (!native_construction) napi_throw_error(env, nullptr, "Class contains no `constructor`, can not new it!");
  return nullptr;
}

napi_value initialize(napi_env env, napi_value exports) {
  for (const FunctionExport& entry : FUNCTIONS) {
    napi_value function = nullptr;
    napi_status status = napi_create_function(env, entry.name, entry.length, entry.callback, nullptr, &function);
    if (status != napi_ok) {
      throw_binding_error(env, failure(status, "Failed to register function `", entry.name));
      continue;
    }
    status = napi_set_named_property(env, exports, entry.name, function);
    if (status != napi_ok) throw_binding_error(env, failure(status, "Failed to register export `", entry.name));
  }

  auto* table = new ConstructorTable;
  for (const ClassExport& entry : CLASSES) {
    napi_value constructor = nullptr;
    napi_status status = napi_define_class(env, entry.name, entry.length, reject_js_construction, nullptr,
                                           entry.member_count, entry.members, &constructor);
    BindingError class_failure =
        failure(status, "Failed to register class `", entry.name, "` generate by struct `");
    class_failure.reason += entry.name;
    class_failure.reason += '`';
    if (status != napi_ok) {
      throw_binding_error(env, std::move(class_failure));
      continue;
    }
    // napi_define_class gives each method a V8 signature: V8 itself would
    // then reject a foreign receiver with a TypeError ("Illegal invocation")
    // that carries neither the binding's message nor a `code`. Defining the
    // members once more on the prototype, with the same names, order and
    // attributes, leaves the receiver check to native_of_this.
    napi_value prototype = nullptr;
    status = napi_get_named_property(env, constructor, "prototype", &prototype);
    if (status == napi_ok) status = napi_define_properties(env, prototype, entry.member_count, entry.members);
    if (status != napi_ok) {
      class_failure.status = status;
      throw_binding_error(env, std::move(class_failure));
      continue;
    }
    napi_create_reference(env, constructor, 1, &(table->*entry.slot));
    status = napi_set_named_property(env, exports, entry.name, constructor);
    if (status != napi_ok) {
      class_failure.status = status;
      throw_binding_error(env, std::move(class_failure));
    }
  }

  napi_status status = napi_set_instance_data(env, table, finalize_table, nullptr);
  if (status != napi_ok) {
    finalize_table(env, table, nullptr);
    throw_binding_error(env, BindingError{status, "Failed to install the class constructor table", nullptr});
  }
  return exports;
}

}  // namespace

napi_ref class_constructor(napi_env env, ClassId id) noexcept {
  void* data = nullptr;
  if (napi_get_instance_data(env, &data) != napi_ok || data == nullptr) return nullptr;
  auto* table = static_cast<ConstructorTable*>(data);
  return id == ClassId::CuredString ? table->cured_string : table->match;
}

void set_native_construction(bool value) noexcept { native_construction = value; }

}  // namespace glyphmend_node

extern "C" {

NAPI_MODULE_EXPORT int32_t node_api_module_get_api_version_v1(void) { return NAPI_VERSION; }

NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  return glyphmend_node::initialize(env, exports);
}

}  // extern "C"
