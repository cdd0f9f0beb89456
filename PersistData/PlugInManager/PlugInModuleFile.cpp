#include "PlugInModuleFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <sys/stat.h>

namespace
{
bool writableByOthers(const std::string& path, std::string& reason, const char* what)
{
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
  {
    reason = std::string("the ") + what + " " + path + " cannot be examined";
    return true;
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
  {
    reason = std::string("the ") + what + " " + path + " can be written by group or others";
    return true;
  }
  return false;
}
} // namespace

namespace PlugInModuleFile
{
std::string absolutePath(const std::string& path)
{
  if (path.empty())
  {
    return std::string();
  }
  return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath()).toStdString();
}

bool isAcceptable(const std::string& fileName, const std::string& pluginFolder, std::string& reason,
                  std::string& checkedPath)
{
  checkedPath.clear();
  if (pluginFolder.empty())
  {
    reason = "no plug-in folder is set";
    return false;
  }
  const QString folder = QFileInfo(QString::fromStdString(pluginFolder)).canonicalFilePath();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
  {
    reason = "the plug-in folder " + pluginFolder + " does not exist";
    return false;
  }
  const QFileInfo file(QString::fromStdString(fileName));
  const QString resolved = file.canonicalFilePath();
  if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
  {
    reason = "the module file " + fileName + " does not exist";
    return false;
  }
  // Links are followed: what counts is the file that would be mapped.
  if (QFileInfo(resolved).dir().canonicalPath() != folder)
  {
    reason = "the module file " + fileName + " is not in the plug-in folder " + pluginFolder;
    return false;
  }
  if (writableByOthers(folder.toStdString(), reason, "plug-in folder") ||
      writableByOthers(resolved.toStdString(), reason, "module file"))
  {
    return false;
  }
  checkedPath = resolved.toStdString();
  return true;
}
} // namespace PlugInModuleFile
