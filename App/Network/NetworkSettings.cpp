#include "NetworkSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace Obj {

namespace {
std::optional<QProcessEnvironment>& recordedEnvironment() {
  static std::optional<QProcessEnvironment> environment;
  return environment;
}
}  // namespace

NetworkSettings& NetworkSettings::instance() {
  static NetworkSettings settings;
  return settings;
}

QProcessEnvironment NetworkSettings::childEnvironment() {
  const auto& recorded = recordedEnvironment();
  return recorded ? *recorded : QProcessEnvironment::systemEnvironment();
}

void NetworkSettings::setChildEnvironment(const QProcessEnvironment& environment) {
  recordedEnvironment() = environment;
}

QString NetworkSettings::runningExecutable() const {
  if (!executablePath.isEmpty()) return executablePath;
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

}  // namespace Obj
