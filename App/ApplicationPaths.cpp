// The installation directory, the user folders and the folders derived from the project file.

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "Application.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "UserAccount.h"

namespace Obj {

namespace {

struct CustomPaths {
  QString home;
  QString data;
  QString temp;
};

/// An override naming an existing directory, as its canonical path; empty otherwise.
QString existingDirectory(const char* variable) {
  const QByteArray value = qgetenv(variable);
  if (value.isEmpty()) return QString();
  const QFileInfo info(QString::fromLocal8Bit(value));
  if (!info.exists() || !info.isDir()) return QString();
  return QDir::toNativeSeparators(info.canonicalFilePath());
}

CustomPaths getCustomPaths() {
  CustomPaths paths{existingDirectory("KORVAN_USER_HOME"), existingDirectory("KORVAN_USER_DATA"),
                    existingDirectory("KORVAN_USER_TEMP")};
  if (!paths.home.isEmpty()) {
    if (paths.data.isEmpty()) paths.data = paths.home;
    if (paths.temp.isEmpty()) {
      QDir home(paths.home);
      home.mkdir(QStringLiteral("temp"));
      paths.temp = QFileInfo(home.filePath(QStringLiteral("temp"))).absoluteFilePath();
    }
  }
  return paths;
}

QString getUserHome() {
  const std::optional<Viraz::UserAccount> account = Viraz::currentUserAccount();
  if (!account) throw Viraz::RuntimeError("Getting HOME path from system failed!");
  return QString::fromUtf8(account->home.c_str());
}

/// A standard location of Qt under the home folder, as the XDG rules give it: the folder that
/// `variable` names when it is an absolute path (a relative one is ignored), else `underHome`
/// in HOME, or in the home folder of the user database when HOME is unset or not absolute.
QString standardLocation(QStandardPaths::StandardLocation location, const char* variable,
                         const char* underHome) {
  const QString standard = QStandardPaths::writableLocation(location);
  const QString given = qEnvironmentVariable(variable);
  const bool homeUsable = QDir::isAbsolutePath(qEnvironmentVariable("HOME"));
  if (!given.isEmpty() && QDir::isAbsolutePath(given)) return standard;
  if (given.isEmpty() && homeUsable) return standard;
  QString home = homeUsable ? QDir::homePath() : QString();
  if (home.isEmpty()) {
    try {
      home = getUserHome();
    } catch (const Viraz::RuntimeError&) {
      return standard;
    }
  }
  return QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(underHome));
}

void getSubDirectories(const std::map<std::string, std::string>& configuration,
                       std::vector<std::string>& list) {
  auto valueOf = [&](const char* key) {
    const auto it = configuration.find(key);
    return it == configuration.end() ? std::string() : it->second;
  };
  if (configuration.find("AppDataSkipVendor") == configuration.end()) {
    list.push_back(valueOf("ExeVendor"));
  }
  list.push_back(valueOf("ExeName"));
}

std::filesystem::path findPath(const QString& standard, const QString& custom,
                               const std::vector<std::string>& subFolders, bool create) {
  std::filesystem::path path = Viraz::DocumentInfo::stringToPath(
      (custom.isEmpty() ? standard : custom).toStdString());
  if (custom.isEmpty()) {
    for (const std::string& folder : subFolders) path /= Viraz::DocumentInfo::stringToPath(folder);
  }
  if (create) {
    // A file or anything else that is no folder in its place is a folder that cannot be made:
    // making the folders says so ("Not a directory"), where a test for existence passed it by.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
      throw Viraz::FileSystemError("Could not create directories. Failed with: " + error.message());
    }
  }
  return path;
}

const std::string& valueOrEmpty(std::map<std::string, std::string>& config, const char* key) {
  return config[key];
}

}  // namespace

void Application::extract_user_directory() {
  const std::string home = mConfig["AppHomePath"];
  mConfig["BinPath"] = home;
  mConfig["DocPath"] = home + "/doc";
  mConfig["DataPath"] = home + "/data";
  mConfig["ExamplePath"] = home + "/example";
  mConfig["SolutionFile"] = "";

  const CustomPaths custom = getCustomPaths();
  const QString standardConfig =
      standardLocation(QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", ".config");
  const QString standardData =
      standardLocation(QStandardPaths::GenericDataLocation, "XDG_DATA_HOME", ".local/share");
  const QString standardTemp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);

  mConfig["UserHomePath"] =
      (custom.home.isEmpty() ? getUserHome() : custom.home).toUtf8().toStdString();

  std::vector<std::string> subFolders;
  getSubDirectories(mConfig, subFolders);
  mConfig["UserAppData"] =
      Viraz::DocumentInfo::pathToString(findPath(standardData, custom.data, subFolders, true));
  mConfig["UserConfigPath"] =
      Viraz::DocumentInfo::pathToString(findPath(standardConfig, custom.home, subFolders, true));
  mConfig["AppTempPath"] =
      Viraz::DocumentInfo::pathToString(findPath(standardTemp, custom.temp, {}, true));
  mConfig["UserTempDir"] = Viraz::DocumentInfo::getTempPath();
}

std::string Application::getAppTempPath() { return valueOrEmpty(mConfig, "AppTempPath"); }
std::string Application::get_user_appdata_path() { return valueOrEmpty(mConfig, "UserAppData"); }
std::string Application::get_bin_home_path() { return valueOrEmpty(mConfig, "BinPath"); }
std::string Application::get_sys_temp_directory() { return valueOrEmpty(mConfig, "UserTempDir"); }
std::string Application::get_home_data_dir() { return valueOrEmpty(mConfig, "DataPath"); }
std::string Application::get_resource_path() { return valueOrEmpty(mConfig, "AppHomePath"); }
std::string Application::get_help_path() { return valueOrEmpty(mConfig, "DocPath"); }

std::string Application::getTempFileName(const char* name) {
  const std::string folder = mConfig["AppTempPath"];
  return Viraz::DocumentInfo::getTempFileName(name ? name : "file", folder.c_str());
}

std::string Application::getTempAppFolder(const std::string& key) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha1).toHex();
  return mConfig["UserTempDir"] + "/" + mConfig["ExeName"] + "_" + std::to_string(getpid()) + "_" +
         digest.left(6).toLower().toStdString();
}

const char* Application::get_home_directory() const { return mConfigMap["AppHomePath"].c_str(); }

const char* Application::get_executable_file_name() const { return mConfigMap["ExeName"].c_str(); }

const char* Application::getApplicationFile() const { return mConfigMap["SolutionFile"].c_str(); }

void Application::setApplicationFile(const char* file) {
  // The project folders are named after the file, and the solvers and meshers run in them, given
  // their folder and files by path: a relative name would be taken again from the folder a
  // program runs in, naming another one, and one that starts with a dash could read as an option.
  std::string name = file ? file : "";
  if (!name.empty() && name.front() != '/') {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
    if (!ec) name = absolute.string();
  }
  mConfigMap["SolutionFile"] = name;
}

std::string Application::stripFileSuffix(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return file;
  return file.substr(0, dot);
}

std::string Application::getApplicationFolder() const {
  return stripFileSuffix(mConfigMap["SolutionFile"]);
}

std::string Application::getProjectDirectory(unsigned int id) const {
  const std::string folder = getApplicationFolder();
  return folder.empty() ? std::string() : folder + "/proj" + std::to_string(id);
}

std::string Application::getMaterialDirectory() const {
  const std::string folder = getApplicationFolder();
  return folder.empty() ? std::string() : folder + "/MAT";
}

std::string Application::getShapeDirectory() const {
  const std::string folder = getApplicationFolder();
  return folder.empty() ? std::string() : folder + "/SHAPE";
}

void Application::setApplicationFolder(const std::string& dir) {
  const std::size_t letter = dir.find_last_of("proj");
  const std::string folder =
      (letter == std::string::npos || letter < 4) ? dir : dir.substr(0, letter - 4);
  std::string& file = mConfigMap["SolutionFile"];
  const std::string stem = stripFileSuffix(file);
  if (file.empty() || stem.size() == file.size()) return;
  file = folder + "/" + file.substr(stem.size());
}

}  // namespace Obj
