#include "Uuid.h"

#include <QUuid>
#include <stdexcept>

namespace Viraz {

Uuid::Uuid() : _uuid(generate_uuid()) {}

std::string Uuid::generate_uuid() {
  std::string braced = QUuid::createUuid().toString().toStdString();
  return braced.substr(1, braced.size() - 2);
}

void Uuid::set_value(const char* text) {
  if (!text) return;
  set_value(std::string(text));
}

void Uuid::set_value(const std::string& text) {
  QUuid parsed = QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
  if (parsed.isNull()) throw std::runtime_error("invalid uuid");
  _uuid = parsed.toString(QUuid::WithoutBraces).toStdString();
}

}  // namespace Viraz
