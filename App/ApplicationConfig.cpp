// The configuration map and the process environment of the start-up.

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

#include "Application.h"
#include "Console.h"
#include "CrashHandler.h"
#include "ExceptionHandler.h"
#include "KorvanConfig.h"

namespace Obj {

namespace {

// Set once the environment has been captured, so that a later initAppEnvirnment does not capture
// the variables set by the first.
bool sOriginalEnvironmentTaken = false;
QProcessEnvironment sOriginalEnvironment;

/// The folder of the running executable, ending in "/".
std::string executableFolder() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
  // readlink cuts a long path without an error and adds no terminating null. A result that fills
  // the buffer may be cut, so it counts as a failure, and the string is built from the length.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof(buffer)) {
    throw Viraz::ExceptionHandler("Cannot determine the absolute path of the runKorvan executable");
  }
  const std::string path(buffer, static_cast<std::size_t>(length));
  // "/opt/app/run" gives "/opt/app/".
  return path.substr(0, path.find_last_of('/') + 1);
}

const char* const kCapturedVariables[] = {
    "PYTHONPATH",        "PYTHONHOME",         "CSF_MDTVFontDirectory",
    "CSF_MDTVTexturesDirectory", "CSF_UnitsDefinition", "CSF_UnitsLexicon",
    "CSF_StandardDefaults", "CSF_PluginDefaults", "CSF_LANGUAGE",
    "CSF_SHMessage",     "CSF_XCAFDefaults",   "CSF_GraphicShr",
    "CSF_IGESDefaults",  "CSF_STEPDefaults",   "PATH"};

}  // namespace

QProcessEnvironment Application::get_original_environment() {
  return sOriginalEnvironmentTaken ? sOriginalEnvironment : QProcessEnvironment::systemEnvironment();
}

// The argument is ignored: the folder comes from the running process, not from how it was called.
std::string Application::get_home_directory(const char*) { return executableFolder(); }

void Application::initAppEnvirnment() {
  const std::string d = executableFolder();
  if (!sOriginalEnvironmentTaken) {
    sOriginalEnvironment = QProcessEnvironment::systemEnvironment();
    sOriginalEnvironmentTaken = true;
  }
  // The folder already ends in a slash, so the entries hold a double one, as in "/opt/app//lib",
  // which Linux reads as a single slash.
  const std::string libraries = d + ":" + d + "/lib:" + d + "/plugins:" + d + "/plugins/platforms:" +
                                d + "/vtk";
  const std::string plugins = d + "/plugins";
  // The final 1 replaces a value that is already set. Child processes inherit it unless they are
  // given the captured environment.
  setenv("LD_LIBRARY_PATH", libraries.c_str(), 1);
  setenv("QT_PLUGIN_PATH", plugins.c_str(), 1);
  setenv("QT_QPA_PLATFORM_PLUGIN_PATH", plugins.c_str(), 1);
}

void Application::initialize_configuration(int argc, char** argv) {
  mConfig["AppHomePath"] = get_home_directory(argc > 0 && argv ? argv[0] : nullptr);
  // The version entries are written as a group, and only when the major version is absent, so
  // values set earlier are kept.
  if (mConfig.find("BuildVersionMajor") == mConfig.end()) {
    mConfig["ExeVersion"] = KORVAN_VERSION;
    mConfig["BuildVersionMajor"] = std::to_string(KORVAN_VERSION_MAJOR);
    mConfig["BuildVersionMinor"] = std::to_string(KORVAN_VERSION_MINOR);
    mConfig["BuildRevision"] = KORVAN_REVISION;
    mConfig["BuildRepositoryURL"] = "https://korvan.example/source";
  }
  _argc = argc;
  _argv = argv;
  extract_user_directory();
  // Reads UserAppData as extract_user_directory leaves it, so it must stay after that call.
  Viraz::CrashHandler::install(mConfig["UserAppData"], KORVAN_VERSION, {});
  mConfig["Debug"] = "0";
  restore_preferences();
  for (const char* name : kCapturedVariables) SaveEnv(name);
  get_logging_state();
}

void Application::SaveEnv(const char* name) {
  if (!name) return;
  const char* value = std::getenv(name);
  // An unset variable leaves the map as it was; a set one, even if empty, replaces the entry of
  // that name.
  if (value) mConfig[name] = value;
}

void Application::get_logging_state() {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  const std::time_t now = std::time(nullptr);
  // The text from ctime ends in a newline, so the format has none.
  console.Log("Time = %s", std::ctime(&now));
  for (const auto& [key, value] : mConfig) console.Log("%s = %s\n", key.c_str(), value.c_str());
}

}  // namespace Obj
