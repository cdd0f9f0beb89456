#pragma once

#include <functional>
#include <string>

namespace Viraz {

/// The hook for crash dumps. The system writes none, so every operation does nothing.
class CrashHandler {
 public:
  static void install(const std::string& folder, const std::string& version,
                      const std::function<void()>& callback);
  static void uninstall();
  static std::string dumpDirectory();
  static std::string lastDumpPath();
};

}  // namespace Viraz
