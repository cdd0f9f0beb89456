#include "EngineHost.h"

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include <QCoreApplication>

#include "Application.h"
#include "ExceptionHandler.h"
#include "TypeInfo.h"
#include "KorvanConfig.h"

namespace KvEngine {

namespace {

std::string& lastErrorText() {
  static std::string text;
  return text;
}

unsigned long long& lastErrorSerial() {
  static unsigned long long serial = 0;
  return serial;
}

char hostName[] = "KorvanEngineHost";
char coreName[] = "KorvanEngine";

/// The text of an exception caught by `catch (...)`, for the kinds the model throws.
std::string describeCurrent(const char* prefix) {
  try {
    throw;
  } catch (const Viraz::ExceptionHandler& e) {
    return std::string(prefix) + "] Viraz exception: " + (e.what() ? e.what() : "");
  } catch (const std::exception& e) {
    return std::string(prefix) + "] exception: " + e.what();
  } catch (const std::string& text) {
    return std::string(prefix) + "] " + text;
  } catch (const char* text) {
    return std::string(prefix) + "] " + (text ? text : "");
  } catch (...) {
    return std::string(prefix) + "] unnameable payload (sizeof/type hidden)";
  }
}

}  // namespace

EngineHost& EngineHost::instance() {
  static EngineHost host;
  return host;
}

EngineHost::~EngineHost() { shutdown(); }

void EngineHost::set_last_error(const std::string& text) {
  lastErrorText() = text;
  ++lastErrorSerial();
}

const char* EngineHost::last_error() { return lastErrorText().c_str(); }

unsigned long long EngineHost::last_error_serial() { return lastErrorSerial(); }

std::vector<RegisteredMethod>& EngineHost::registered_methods() {
  static std::vector<RegisteredMethod> methods;
  return methods;
}

int EngineHost::initialize(int mode, int /*argc*/, const char* const* /*argv*/) {
  if (app_initialized_) return 0;
  if (core_released_) {
    set_last_error("engine initialize: the application core cannot start again after shutdown in this process");
    return 5;
  }
  mode_ = mode;
  std::setlocale(LC_NUMERIC, "C");
  bool coreStarting = false;
  // What a start that failed part-way left of the core (the type table it filled, the
  // application object) goes again, so that the next start begins as the first did: left in
  // place, every type would be registered a second time beside its first record.
  auto releaseFailedStart = [&coreStarting] {
    if (!coreStarting) return;
    try {
      Obj::Application::destruct();
    } catch (...) {
    }
  };
  try {
    // A program that made its own Qt core application keeps it: Qt allows only one.
    if (!application_ && !QCoreApplication::instance()) {
      argc_ = 1;
      argv_[0] = hostName;
      argv_[1] = nullptr;
      application_ = std::make_unique<QCoreApplication>(argc_, argv_);
      // Qt's own process-wide data is made with the core application and goes at exit
      // before this object would: the engine is taken down first, while Qt still stands.
      static const bool exitHandler = [] {
        std::atexit([] { EngineHost::instance().shutdown(); });
        return true;
      }();
      (void)exitHandler;
      // Qt sets the process locale from the environment; numbers stay in the C form.
      std::setlocale(LC_NUMERIC, "C");
    }
    auto& config = Obj::Application::mConfig;
    config["Application"] = "KORVAN";
    config["BuildVersionMajor"] = std::to_string(KORVAN_VERSION_MAJOR);
    config["BuildVersionMinor"] = std::to_string(KORVAN_VERSION_MINOR);
    config["BuildRevision"] = KORVAN_REVISION;
    config["ExeName"] = "Korvan34";
    config["Version"] = KORVAN_VERSION;
    config["ExeVendor"] = "KORVAN";
    config["AppDataSkipVendor"] = "false";
    config["MaintainerUrl"] = "mailto:maintainers@korvan.invalid";
    config["CopyrightInfo"] = "Copyright (C) the Korvan developers";
    config["RunMode"] = mode == 0 ? "Gui" : "Console";
    config["Console"] = "1";
    static char* coreArgv[] = {coreName, nullptr};
    coreStarting = true;
    Obj::Application::init(1, coreArgv);
  } catch (const std::exception& e) {
    set_last_error(std::string("engine initialize: ") + e.what());
    releaseFailedStart();
    return 6;
  } catch (const Viraz::ExceptionHandler& e) {
    // The model's own exceptions say what stopped the start (a user folder that cannot be
    // made, a configuration that cannot be read): the caller is told that, not "unknown".
    const char* what = e.what();
    set_last_error(std::string("engine initialize: ") +
                   (what && *what ? what : "unknown exception"));
    releaseFailedStart();
    return 6;
  } catch (const std::string& text) {
    set_last_error("engine initialize: " + text);
    releaseFailedStart();
    return 6;
  } catch (...) {
    set_last_error("engine initialize: unknown exception");
    releaseFailedStart();
    return 6;
  }
  app_initialized_ = true;
  set_last_error("");
  return 0;
}

int EngineHost::initialize_model_types() {
  if (model_types_initialized_) return 0;
  if (!app_initialized_) {
    set_last_error("initialize_model_types: call KvEngine_init first");
    return 5;
  }
  try {
    model_types_initialized_ = true;
    set_last_error("");
  } catch (...) {
    set_last_error(describeCurrent(("initialize_model_types at [" + lastErrorText()).c_str()));
    return 6;
  }
  return 0;
}

std::string EngineHost::diagnose_json() const {
  int types = 0;
  int projects = 0;
  if (app_initialized_) {
    types = Viraz::TypeInfo::get_number_of_types();
    if (Obj::Application::_pcSingleton) {
      projects = static_cast<int>(Obj::Application::_pcSingleton->get_projects().size());
    }
  }
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "{\"engine\":\"" KORVAN_VERSION "\",\"protocol\":3,\"mode\":\"%s\",\"app_initialized\":%s,"
                "\"model_types_initialized\":%s,\"registered_types\":%d,\"open_projects\":%d}",
                mode_ == 0 ? "gui" : "batch", app_initialized_ ? "true" : "false",
                model_types_initialized_ ? "true" : "false", types, projects);
  return buffer;
}

void EngineHost::shutdown() {
  if (app_initialized_) {
    try {
      if (Obj::Application::_pcSingleton) Obj::Application::_pcSingleton->close_all_projects();
      Obj::Application::detach_observer();
      Obj::Application::destruct();
    } catch (...) {
      set_last_error("engine shutdown: exception during teardown");
    }
    core_released_ = true;
    app_initialized_ = false;
    model_types_initialized_ = false;
  }
  application_.reset();
}

int EngineHost::register_method(const char* name, bool readonly, const char* usage,
                                KvEngineMethodFn callback) {
  if (!name || !*name || !callback) return 5;
  // The usage is copied before anything changes: a copy that fails leaves a method registered
  // before as it was, not read-only no longer with its old usage and callback.
  std::string text = usage ? usage : "";
  auto& methods = registered_methods();
  for (RegisteredMethod& entry : methods) {
    if (entry.name == name) {
      entry.readonly = readonly;
      entry.usage = std::move(text);
      entry.callback = callback;
      return 0;
    }
  }
  methods.push_back(RegisteredMethod{name, readonly, std::move(text), callback});
  return 0;
}

bool EngineHost::is_type_registered(const char* name) {
  if (!name || !*name) return false;
  return !Viraz::TypeInfo::get_type_from_name(name).is_bad();
}

}  // namespace KvEngine
