#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KvEngine.h"

class QCoreApplication;
class QJsonObject;

namespace Obj {
class Project;
}

namespace KvEngine {

/// A method that the embedding program registered.
struct RegisteredMethod {
  std::string name;
  bool readonly = false;
  std::string usage;
  KvEngineMethodFn callback = nullptr;
};

/// The engine's one process-wide object: the run mode, the two start flags that gate the
/// methods, the busy flag and the Qt core application that the engine made.
class EngineHost {
 public:
  static EngineHost& instance();

  int initialize(int mode, int argc, const char* const* argv);
  int initialize_model_types();
  std::string diagnose_json() const;
  void shutdown();
  int dispatch(const std::string& method, const std::string& args, std::string& out,
               bool core_only);

  static int register_method(const char* name, bool readonly, const char* usage,
                             KvEngineMethodFn callback);
  static bool is_type_registered(const char* name);
  static std::vector<RegisteredMethod>& registered_methods();

  void set_busy(bool busy) { busy_ = busy; }
  bool is_busy() const { return busy_; }

  static void set_last_error(const std::string& text);
  static const char* last_error();
  /// How many times the last-error text was set so far: tells whether a call set it.
  static unsigned long long last_error_serial();

  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

 private:
  EngineHost() = default;

  int runRegistered(const RegisteredMethod& entry, const std::string& args, std::string& out);
  int runBuiltIn(const std::string& method, const QJsonObject& args, std::string& out);
  int runObjectMethod(const std::string& method, Obj::Project* project, const QJsonObject& args,
                      std::string& out);

  int mode_ = 1;
  bool app_initialized_ = false;
  bool model_types_initialized_ = false;
  bool busy_ = false;
  /// The application core was released once: the type table it owned is gone while the
  /// classes keep their type ids, so the core cannot start again in this process.
  bool core_released_ = false;
  std::unique_ptr<QCoreApplication> application_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
};

}  // namespace KvEngine
