/*
 * Gives the crash-dump hook empty bodies: the callback is never called, and both path queries
 * return empty strings.
 */
#include "CrashHandler.h"

namespace Viraz {

void CrashHandler::install(const std::string&, const std::string&,
                           const std::function<void()>&) {}
void CrashHandler::uninstall() {}
std::string CrashHandler::dumpDirectory() { return std::string(); }
std::string CrashHandler::lastDumpPath() { return std::string(); }

}  // namespace Viraz
