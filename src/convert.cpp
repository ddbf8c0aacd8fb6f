// src/convert.cpp: value conversion and error reporting of the Node.js binding.
//
// What: the implementation of convert.h. Every Node-API status is checked;
// a non-ok status becomes a BindingError carrying that status, and nothing
// is thrown here except by throw_binding_error.
//
// Approach:
// - string_from_js costs two napi_get_value_string_utf8 calls (length, then
//   bytes) and one allocation of the UTF-8 length plus one. The bytes are taken as
//   the host writes them; unpaired surrogates arrive as the host encodes them
//   (U+FFFD) and NULs stay in.
// - describe_js_value may run JavaScript (JSON.stringify, a toJSON method, a
//   `name` getter). When that code throws, the exception is taken off the
//   engine and kept in the error as `raw_exception`; throw_binding_error
//   rethrows it when it is an Error, or wraps its string form otherwise.
// - Short strings (the usual argument) are read with one
//   napi_get_value_string_utf8 call into a stack buffer; only a text that may
//   not have fit takes the two-call path into an allocation. The bytes are
//   the same either way.
// - Class identity: every record is registered, by address, in a per-thread
//   set of live records of its class before it is wrapped, and leaves the set
//   in its finalizer. native_of_this compares the unwrapped pointer with the
//   set and never reads a field of the native data, so an object wrapped by
//   another addon is rejected without touching its memory.
//
// - Each record's native size (the record plus its text at creation) is
//   reported with napi_adjust_external_memory and given back by its
//   finalizer: a CuredString of a 64 KB text is a few dozen bytes of
//   JavaScript heap, and without the report the engine lets hundreds of
//   megabytes of unreachable texts pile up before it collects.
//
// Compromises: failures of napi_is_exception_pending and
// napi_get_and_clear_last_exception while throwing cannot be reported to
// JavaScript; they end the process through napi_fatal_error.
//
// Tested by test/convert.test.js, test/cured_string.test.js, test/match.test.js.
#include "convert.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace glyphmend_node {
namespace {

// Addresses of the live records of one class made on this thread: an
// open-addressing set (linear probing, backward-shift deletion, at most half
// full) of pointers that are compared and never dereferenced. A lookup is a
// hash and usually one probe, where a Node-API type tag costs a private
// property on every new object (a map transition) and a property lookup on
// every check.
class LiveRecords {
 public:
  bool contains(const void* record) const noexcept {
    if (slots_.empty()) return false;
    const auto key = reinterpret_cast<std::uintptr_t>(record);
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }

  void insert(const void* record) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    place(reinterpret_cast<std::uintptr_t>(record));
    ++size_;
  }

  void erase(const void* record) noexcept {
    if (slots_.empty()) return;
    const auto key = reinterpret_cast<std::uintptr_t>(record);
    std::size_t i = home(key);
    while (slots_[i] != key) {
      if (slots_[i] == 0) return;
      i = (i + 1) & mask();
    }
    // Backward shift: pull later members of the probe run into the hole
    // unless that would move them before their home slot.
    for (std::size_t j = (i + 1) & mask(); slots_[j] != 0; j = (j + 1) & mask()) {
      std::size_t h = home(slots_[j]);
      if (((j - h) & mask()) >= ((j - i) & mask())) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = 0;
    --size_;
  }

 private:
  std::size_t mask() const noexcept { return slots_.size() - 1; }
  std::size_t home(std::uintptr_t key) const noexcept {
    // Records are allocated close together and in order, so neighbouring
    // addresses go to neighbouring slots (the slot of a record just made is
    // likely cached); the high bits folded in break up regular large strides.
    const std::uintptr_t k = key >> 4;
    return static_cast<std::size_t>(k ^ (k >> 20) ^ (k >> 40)) & mask();
  }
  void place(std::uintptr_t key) noexcept {
    std::size_t i = home(key);
    while (slots_[i] != 0) i = (i + 1) & mask();
    slots_[i] = key;
  }
  void grow() {
    std::vector<std::uintptr_t> old(std::max<std::size_t>(64, 2 * slots_.size()), 0);
    old.swap(slots_);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots_.size()));
    for (std::uintptr_t key : old) {
      if (key != 0) place(key);
    }
  }

  std::vector<std::uintptr_t> slots_;  // 0: empty; a power of two long
  std::size_t size_ = 0;
  unsigned shift_ = 64;
};

// One set per class and thread. Thread-wide rather than per environment, so
// that records made by a second load of the addon on the same thread are
// recognised as before, and so that a finalizer running at environment
// teardown never meets a set that is already gone.
LiveRecords& live_records(ClassId id) noexcept {
  thread_local LiveRecords cured_strings;
  thread_local LiveRecords matches;
  return id == ClassId::CuredString ? cured_strings : matches;
}

BindingError error_of(napi_status status, std::string reason = {}) {
  return BindingError{status, std::move(reason), nullptr};
}

// "text `name` text" with the class name in place of {}.
std::string with_class(std::string_view before, ClassId id, std::string_view after) {
  std::string s(before);
  s += class_name(id);
  s += after;
  return s;
}

// Reads a JavaScript string as UTF-8 without building a message on failure.
napi_status read_utf8(napi_env env, napi_value value, std::string* out) {
  std::size_t length = 0;
  napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  if (status != napi_ok) return status;
  out->assign(length, '\0');
  std::size_t written = 0;
  status = napi_get_value_string_utf8(env, value, out->data(), length + 1, &written);
  if (status != napi_ok) return status;
  out->resize(written);
  return napi_ok;
}

// JavaScript code run by the binding threw: take the exception off the
// engine and keep it in the error, with its string form as the reason.
BindingError caught_exception(napi_env env) {
  napi_value exception = nullptr;
  if (napi_get_and_clear_last_exception(env, &exception) != napi_ok || exception == nullptr) {
    return error_of(napi_generic_failure);
  }
  std::string reason;
  napi_value as_string = nullptr;
  if (napi_coerce_to_string(env, exception, &as_string) != napi_ok ||
      read_utf8(env, as_string, &reason) != napi_ok) {
    // A Symbol, or a toString that throws in turn: drop that second exception.
    reason.clear();
    napi_value ignored = nullptr;
    bool pending = false;
    if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
      napi_get_and_clear_last_exception(env, &ignored);
    }
  }
  // Only an object can be an Error worth rethrowing as it is, and Node-API 8
  // makes references to objects only: a thrown primitive (`throw "boom"`)
  // keeps no reference and becomes a new Error with its string form.
  napi_valuetype type = napi_undefined;
  if (napi_typeof(env, exception, &type) != napi_ok || (type != napi_object && type != napi_function)) {
    return error_of(napi_generic_failure, std::move(reason));
  }
  napi_ref reference = nullptr;
  napi_status status = napi_create_reference(env, exception, 1, &reference);
  if (status != napi_ok) return error_of(status, "Create Error reference failed");
  return BindingError{napi_generic_failure, std::move(reason), reference};
}

// A failed step of describe_js_value: JavaScript that threw is caught, any
// other failure keeps its status with an empty reason.
BindingError describe_failure(napi_env env, napi_status status) {
  if (status == napi_pending_exception) return caught_exception(env);
  return error_of(status);
}

// The conversion message of string_from_js.
BindingError string_conversion_error(napi_env env, napi_value value, napi_status status,
                                     std::string_view prefix) {
  std::string description;
  if (auto err = describe_js_value(env, value, &description)) return std::move(*err);
  std::string reason(prefix);
  reason += description;
  reason += "` into type `String`";
  return error_of(status, std::move(reason));
}

void release_raw_exception(napi_env env, BindingError& error) {
  if (error.raw_exception != nullptr) {
    napi_delete_reference(env, error.raw_exception);
    error.raw_exception = nullptr;
  }
}

[[noreturn]] void fatal(const char* message) {
  napi_fatal_error("glyphmend_node", NAPI_AUTO_LENGTH, message, NAPI_AUTO_LENGTH);
  std::abort();  // napi_fatal_error does not return
}

}  // namespace

const char* class_name(ClassId id) noexcept { return id == ClassId::CuredString ? "CuredString" : "Match"; }

// --- Arguments ------------------------------------------------------------

MaybeError read_callback_args(napi_env env, napi_callback_info info, std::size_t capacity,
                              CallbackArgs* out) {
  std::size_t count = capacity;
  napi_status status = napi_get_cb_info(env, info, &count, out->argv, &out->this_arg, nullptr);
  if (status != napi_ok) return error_of(status, "Failed to initialize napi function call.");
  return std::nullopt;
}

MaybeError string_from_js(napi_env env, napi_value value, std::string* out) {
  std::size_t length = 0;
  napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  if (status != napi_ok) {
    return string_conversion_error(env, value, status, "Failed to convert JavaScript value `");
  }
  // std::string keeps room for its terminator: exactly length + 1 bytes.
  out->assign(length, '\0');
  std::size_t written = 0;
  status = napi_get_value_string_utf8(env, value, out->data(), length + 1, &written);
  if (status != napi_ok) {
    return string_conversion_error(env, value, status, "Failed to convert napi `");
  }
  out->resize(written);
  return std::nullopt;
}

MaybeError text_from_js(napi_env env, napi_value value, TextArgument* out) {
  std::size_t written = 0;
  napi_status status = napi_get_value_string_utf8(env, value, out->inline_, sizeof out->inline_, &written);
  if (status != napi_ok) {
    return string_conversion_error(env, value, status, "Failed to convert JavaScript value `");
  }
  // The host writes whole characters only, and at most capacity - 1 bytes
  // before its NUL. A text that stops at least one character's worth (4
  // bytes) short of that is complete; anything closer may be cut.
  if (written + 4 <= TextArgument::INLINE_BYTES - 1) {
    out->view_ = std::string_view(out->inline_, written);
    return std::nullopt;
  }
  if (auto err = string_from_js(env, value, &out->heap_)) return err;
  out->view_ = out->heap_;
  return std::nullopt;
}

MaybeError string_list_from_js(napi_env env, napi_value value, std::vector<std::string>* out) {
  bool is_array = false;
  napi_status status = napi_is_array(env, value, &is_array);
  if (status != napi_ok) return error_of(status, "Failed to check given napi value is array");
  if (!is_array) return error_of(napi_invalid_arg, "Given napi value is not an array");
  std::uint32_t length = 0;
  status = napi_get_array_length(env, value, &length);
  if (status != napi_ok) return error_of(status, "Failed to get Array length");
  out->clear();
  // The length is the caller's to choose (`new Array(2 ** 32 - 1)` is all
  // holes): reserve no more than a modest amount up front, so a huge sparse
  // array fails at its first hole instead of exhausting memory.
  out->reserve(std::min<std::uint32_t>(length, 1024));
  for (std::uint32_t i = 0; i < length; ++i) {
    napi_value element = nullptr;
    status = napi_get_element(env, value, i, &element);
    if (status != napi_ok) {
      return error_of(status, "Failed to get element with index `" + std::to_string(i) + "`");
    }
    std::string text;
    if (auto err = string_from_js(env, element, &text)) return err;
    out->push_back(std::move(text));
  }
  return std::nullopt;
}

MaybeError describe_js_value(napi_env env, napi_value value, std::string* out) {
  napi_valuetype type = napi_undefined;
  napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return error_of(status);
  switch (type) {
    case napi_undefined: *out = "Undefined"; return std::nullopt;
    case napi_null: *out = "Null"; return std::nullopt;
    case napi_string: *out = "String"; return std::nullopt;
    case napi_symbol: *out = "Symbol"; return std::nullopt;
    case napi_external: *out = "External"; return std::nullopt;
    case napi_boolean:
    case napi_number: {
      napi_value text = nullptr;
      if ((status = napi_coerce_to_string(env, value, &text)) != napi_ok) return describe_failure(env, status);
      std::string form;
      if ((status = read_utf8(env, text, &form)) != napi_ok) return error_of(status);
      *out = type == napi_boolean ? "Boolean " : "Number ";
      *out += form;
      *out += ' ';
      return std::nullopt;
    }
    case napi_object: {
      napi_value global = nullptr, json = nullptr, stringify = nullptr, text = nullptr;
      if ((status = napi_get_global(env, &global)) != napi_ok) return describe_failure(env, status);
      if ((status = napi_get_named_property(env, global, "JSON", &json)) != napi_ok) {
        return describe_failure(env, status);
      }
      if ((status = napi_get_named_property(env, json, "stringify", &stringify)) != napi_ok) {
        return describe_failure(env, status);
      }
      if ((status = napi_call_function(env, json, stringify, 1, &value, &text)) != napi_ok) {
        return describe_failure(env, status);
      }
      std::string form;
      if ((status = read_utf8(env, text, &form)) != napi_ok) return error_of(status);
      *out = "Object " + form;
      return std::nullopt;
    }
    case napi_function: {
      napi_value name = nullptr;
      if ((status = napi_get_named_property(env, value, "name", &name)) != napi_ok) {
        return describe_failure(env, status);
      }
      std::string form;
      if ((status = read_utf8(env, name, &form)) != napi_ok) return error_of(status);
      *out = "function " + (form.empty() ? std::string("anonymous") : form) + "(..) ";
      return std::nullopt;
    }
    default: *out = "Unknown"; return std::nullopt;
  }
}

// --- Readings -------------------------------------------------------------

MaybeError optional_value_present(napi_env env, napi_value value, bool* present) {
  napi_valuetype type = napi_undefined;
  napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return error_of(status, std::string(OPTIONAL_VALUE_FAILED));
  *present = type != napi_undefined && type != napi_null;
  return std::nullopt;
}

MaybeError is_undefined(napi_env env, napi_value value, bool* undefined) {
  napi_valuetype type = napi_undefined;
  napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return error_of(status, std::string(OPTIONAL_VALUE_FAILED));
  *undefined = type == napi_undefined;
  return std::nullopt;
}

MaybeError type_of(napi_env env, napi_value value, napi_valuetype* type) {
  napi_status status = napi_typeof(env, value, type);
  if (status != napi_ok) return error_of(status);
  return std::nullopt;
}

MaybeError uint32_from_number(napi_env env, napi_value value, std::uint32_t* out) {
  napi_value number = nullptr;
  napi_status status = napi_coerce_to_number(env, value, &number);
  if (status != napi_ok) return error_of(status);
  status = napi_get_value_uint32(env, number, out);
  if (status != napi_ok) return error_of(status);
  return std::nullopt;
}

MaybeError named_property(napi_env env, napi_value object, const char* key, napi_value* out) {
  napi_status status = napi_get_named_property(env, object, key, out);
  if (status != napi_ok) return error_of(status, std::string("Failed to get property with field `") + key + "`");
  return std::nullopt;
}

MaybeError bool_from_js(napi_env env, napi_value value, bool* out) {
  napi_status status = napi_get_value_bool(env, value, out);
  if (status != napi_ok) return error_of(status, std::string(BOOLEAN_FAILED));
  return std::nullopt;
}

// --- Results --------------------------------------------------------------

MaybeError boolean_result(napi_env env, bool value, napi_value* out) {
  napi_status status = napi_get_boolean(env, value, out);
  if (status != napi_ok) return error_of(status, "Failed to convert native boolean into napi value");
  return std::nullopt;
}

MaybeError undefined_result(napi_env env, napi_value* out) {
  napi_status status = napi_get_undefined(env, out);
  if (status != napi_ok) return error_of(status, "Failed to create napi undefined value");
  return std::nullopt;
}

MaybeError number_result(napi_env env, std::int64_t value, napi_value* out) {
  napi_status status = napi_create_int64(env, value, out);
  if (status != napi_ok) return error_of(status);
  return std::nullopt;
}

MaybeError unsigned_result(napi_env env, std::uint32_t value, napi_value* out) {
  napi_status status = napi_create_uint32(env, value, out);
  if (status != napi_ok) {
    return error_of(status, "Failed to convert native unsigned 32-bit number into napi value");
  }
  return std::nullopt;
}

MaybeError string_result(napi_env env, std::string_view bytes, napi_value* out) {
  napi_status status = napi_create_string_utf8(env, bytes.data(), bytes.size(), out);
  if (status != napi_ok) return error_of(status);
  return std::nullopt;
}

MaybeError begin_array(napi_env env, std::size_t length, napi_value* out) {
  napi_status status = napi_create_array_with_length(env, static_cast<std::uint32_t>(length), out);
  if (status != napi_ok) return error_of(status, "Failed to create napi Array");
  return std::nullopt;
}

MaybeError set_array_element(napi_env env, napi_value array, std::uint32_t index, napi_value item) {
  napi_status status = napi_set_element(env, array, index, item);
  if (status != napi_ok) {
    return error_of(status, "Failed to set element with index `" + std::to_string(index) + "`");
  }
  return std::nullopt;
}

// --- Wrapped instances ----------------------------------------------------

template <class Record>
MaybeError create_wrapped_instance(napi_env env, std::unique_ptr<Record> record, napi_value* out) {
  constexpr ClassId id = Record::class_id;
  napi_ref constructor_ref = class_constructor(env, id);
  if (constructor_ref == nullptr) {
    return error_of(napi_invalid_arg, with_class("Failed to get the constructor of class `", id, "`"));
  }
  napi_value constructor = nullptr;
  napi_status status = napi_get_reference_value(env, constructor_ref, &constructor);
  if (status != napi_ok || constructor == nullptr) {
    return error_of(status != napi_ok ? status : napi_generic_failure,
                    with_class("Failed to get constructor reference of class `", id, "`"));
  }
  napi_value object = nullptr;
  set_native_construction(true);
  status = napi_new_instance(env, constructor, 0, nullptr, &object);
  set_native_construction(false);
  if (status != napi_ok) return error_of(status, with_class("Failed to construct class `", id, "`"));
  // Registered before wrapping: once wrapped, the record belongs to the
  // object and its finalizer may run at any later point.
  LiveRecords& live = live_records(id);
  live.insert(record.get());
  status = napi_wrap(env, object, record.get(), finalize_native<Record>, nullptr, &record->wrap);
  if (status != napi_ok) {
    live.erase(record.get());
    return error_of(status, with_class("Failed to wrap native object of class `", id, "`"));
  }
  // Tell the engine what the small object holds natively, so that garbage
  // collection keeps pace with large cured texts. Not being able to report
  // it only makes collection later: the amount is then left out.
  std::int64_t ignored = 0;
  const auto bytes = static_cast<std::int64_t>(record->native_bytes());
  if (napi_adjust_external_memory(env, bytes, &ignored) == napi_ok) record->charged = bytes;
  record.release();  // owned by the JavaScript object from now on
  *out = object;
  return std::nullopt;
}

template <class Record>
MaybeError native_of_this(napi_env env, napi_value this_arg, Record** out) {
  constexpr ClassId id = Record::class_id;
  void* data = nullptr;
  napi_status status = napi_unwrap(env, this_arg, &data);
  // Identity by address: only a pointer this thread registered for the
  // class passes, and nothing behind any other pointer is read.
  if (status == napi_ok && !live_records(id).contains(data)) status = napi_invalid_arg;
  if (status != napi_ok) {
    return error_of(status, with_class("Failed to unwrap exclusive reference of `", id,
                                       "` type from napi value"));
  }
  *out = static_cast<Record*>(data);
  return std::nullopt;
}

template <class Record>
void finalize_native(napi_env env, void* data, void* /*hint*/) {
  auto* record = static_cast<Record*>(data);
  live_records(Record::class_id).erase(record);
  if (record->charged != 0) {
    std::int64_t ignored = 0;
    napi_adjust_external_memory(env, -record->charged, &ignored);
  }
  napi_ref wrap = record->wrap;
  delete record;  // releases the owned text with the allocation
  if (wrap != nullptr) napi_delete_reference(env, wrap);
}

template MaybeError create_wrapped_instance(napi_env, std::unique_ptr<CuredStringRecord>, napi_value*);
template MaybeError create_wrapped_instance(napi_env, std::unique_ptr<MatchRecord>, napi_value*);
template MaybeError native_of_this(napi_env, napi_value, CuredStringRecord**);
template MaybeError native_of_this(napi_env, napi_value, MatchRecord**);
template void finalize_native<CuredStringRecord>(napi_env, void*, void*);
template void finalize_native<MatchRecord>(napi_env, void*, void*);

// --- Errors ---------------------------------------------------------------

const char* status_name(napi_status status) noexcept {
  static constexpr const char* NAMES[] = {
      "Ok",
      "InvalidArg",
      "ObjectExpected",
      "StringExpected",
      "NameExpected",
      "FunctionExpected",
      "NumberExpected",
      "BooleanExpected",
      "ArrayExpected",
      "GenericFailure",
      "PendingException",
      "Cancelled",
      "EscapeCalledTwice",
      "HandleScopeMismatch",
      "CallbackScopeMismatch",
      "QueueFull",
      "Closing",
      "BigintExpected",
      "DateExpected",
      "ArrayBufferExpected",
      "DetachableArraybufferExpected",
      "WouldDeadlock",
      "NoExternalBuffersAllowed",
  };
  auto index = static_cast<unsigned>(status);
  return index < std::size(NAMES) ? NAMES[index] : "Unknown";
}

napi_value throw_binding_error(napi_env env, BindingError&& error) {
  // An exception raised by JavaScript code while the binding ran propagates
  // unchanged: it is already pending, and it is what the caller must see.
  if (std::string_view(status_name(error.status)) == "PendingException") {
    release_raw_exception(env, error);
    return nullptr;
  }
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok) fatal("napi_is_exception_pending failed");
  if (pending) {
    napi_value exception = nullptr;
    if (napi_get_and_clear_last_exception(env, &exception) != napi_ok) {
      fatal("napi_get_and_clear_last_exception failed");
    }
    napi_throw(env, exception);
    release_raw_exception(env, error);
    return nullptr;
  }
  if (error.raw_exception != nullptr) {
    napi_value raw = nullptr;
    napi_get_reference_value(env, error.raw_exception, &raw);
    release_raw_exception(env, error);
    bool is_error = false;
    if (raw != nullptr && napi_is_error(env, raw, &is_error) == napi_ok && is_error) {
      napi_throw(env, raw);
      return nullptr;
    }
  }
  const char* code_text = status_name(error.status);
  napi_value code = nullptr, message = nullptr, js_error = nullptr;
  napi_create_string_utf8(env, code_text, std::string_view(code_text).size(), &code);
  napi_create_string_utf8(env, error.reason.data(), error.reason.size(), &message);
  napi_create_error(env, code, message, &js_error);
  napi_throw(env, js_error);
  return nullptr;
}

}  // namespace glyphmend_node
