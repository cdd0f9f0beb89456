// The engine's C entry points: thin wrappers over the engine host.

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "EngineHost.h"
#include "KvEngine.h"
#include "KorvanConfig.h"

using KvEngine::EngineHost;

namespace {

/// Sets the last error of a failure inside the engine, as far as memory allows.
void failedInside(const char* entry, const char* what) noexcept {
  try {
    EngineHost::set_last_error(std::string(entry) + ": " + what);
  } catch (...) {
  }
}

int dispatchEntry(const char* entry, const char* method, const char* args, char** out,
                  bool coreOnly) {
  if (!method || !out) {
    EngineHost::set_last_error(std::string(entry) + ": null argument");
    return 5;
  }
  *out = nullptr;
  // The caller may be a C program: nothing thrown on the way (a request too large to copy or
  // parse, a reply too large to write) may unwind into it.
  try {
    std::string reply;
    const int result = EngineHost::instance().dispatch(method, args ? args : "", reply, coreOnly);
    char* copy = strdup(reply.c_str());
    if (!copy) {
      EngineHost::set_last_error(std::string(entry) + ": out of memory");
      return 6;
    }
    *out = copy;
    return result;
  } catch (const std::bad_alloc&) {
    failedInside(entry, "out of memory");
  } catch (const std::exception& error) {
    failedInside(entry, error.what());
  } catch (...) {
    failedInside(entry, "unknown exception");
  }
  return 6;
}

}  // namespace

extern "C" {

int KvEngine_version(int* major, int* minor, int* revision, int* protocol) {
  if (major) *major = KORVAN_VERSION_MAJOR;
  if (minor) *minor = KORVAN_VERSION_MINOR;
  if (revision) *revision = KORVAN_REVISION_NUMBER;
  if (protocol) *protocol = 3;
  return 0;
}

const char* KvEngine_version_string(void) {
  static const std::string text = KORVAN_VERSION;
  return text.c_str();
}

int KvEngine_init(int mode, int argc, const char* const* argv) {
  if (mode != 0 && mode != 1) {
    EngineHost::set_last_error("KvEngine_init: invalid mode");
    return 5;
  }
  return EngineHost::instance().initialize(mode, argc, argv);
}

int KvEngine_init_model_types(void) { return EngineHost::instance().initialize_model_types(); }

const char* KvEngine_diagnose(void) {
  static std::string text;
  try {
    text = EngineHost::instance().diagnose_json();
  } catch (...) {
    // No room for a fresh snapshot: an empty text, never the last one, which may be stale.
    text.clear();
    failedInside("KvEngine_diagnose", "out of memory");
  }
  return text.c_str();
}

void KvEngine_shutdown(void) { EngineHost::instance().shutdown(); }

const char* KvEngine_last_error(void) { return EngineHost::last_error(); }

int KvEngine_dispatch(const char* method, const char* args, char** out) {
  return dispatchEntry("KvEngine_dispatch", method, args, out, false);
}

int KvEngine_dispatch_core(const char* method, const char* args, char** out) {
  return dispatchEntry("KvEngine_dispatch_core", method, args, out, true);
}

void KvEngine_free_string(char* text) { std::free(text); }

void KvEngine_set_busy(int busy) { EngineHost::instance().set_busy(busy != 0); }

int KvEngine_is_busy(void) { return EngineHost::instance().is_busy() ? 1 : 0; }

int KvEngine_register_method(const char* name, int readonly, const char* usage,
                             KvEngineMethodFn callback) {
  // The name and usage are copied into the method table: a text too large for the memory left
  // is a failure inside the engine, not an exception unwinding into a C caller.
  try {
    return EngineHost::register_method(name, readonly != 0, usage, callback);
  } catch (const std::bad_alloc&) {
    failedInside("KvEngine_register_method", "out of memory");
  } catch (const std::exception& error) {
    failedInside("KvEngine_register_method", error.what());
  } catch (...) {
    failedInside("KvEngine_register_method", "unknown exception");
  }
  return 6;
}

int KvEngine_type_registered(const char* name) {
  try {
    return EngineHost::is_type_registered(name) ? 1 : 0;
  } catch (...) {
    failedInside("KvEngine_type_registered", "out of memory");
  }
  return 0;
}

}  // extern "C"
