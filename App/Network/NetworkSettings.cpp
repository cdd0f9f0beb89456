#include "NetworkSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Obj {

NetworkSettings& NetworkSettings::instance() {
  static NetworkSettings settings;
  return settings;
}

QString NetworkSettings::runningExecutable() const {
  if (!executablePath.isEmpty()) return executablePath;
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

}  // namespace Obj
