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
  // The parser reads the first 36 characters behind an optional opening brace and ignores the
  // rest: a longer text, one brace alone or a line end behind the digits would pass as another
  // UUID. Only the 36 characters themselves, or them between two braces, are a UUID.
  const bool braced = text.size() == 38 && text.front() == '{' && text.back() == '}';
  if (text.size() != 36 && !braced) throw std::runtime_error("invalid uuid");
  QUuid parsed = QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
  if (parsed.isNull()) throw std::runtime_error("invalid uuid");
  _uuid = parsed.toString(QUuid::WithoutBraces).toStdString();
}

}  // namespace Viraz
