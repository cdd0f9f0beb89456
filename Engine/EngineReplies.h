#pragma once

// Reply texts of the engine's methods: compact JSON objects, members ordered by key.

#include <string>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "EngineHost.h"

namespace KvEngine::reply {

inline std::string compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

/// Sets the last-error text (unless told not to), makes `out` the error envelope and returns
/// the code.
inline int error(std::string& out, int code, const std::string& message, bool setLastError = true) {
  if (setLastError) EngineHost::set_last_error(message);
  QJsonObject envelope;
  envelope.insert("code", code);
  envelope.insert("error", QString::fromStdString(message));
  out = compact(envelope);
  return code;
}

inline int success(std::string& out, const QJsonObject& result) {
  out = compact(result);
  return 0;
}

/// A text argument: a missing member and one of another JSON type read as the empty text.
inline std::string text(const QJsonObject& args, const char* key) {
  const QJsonValue value = args.value(QLatin1String(key));
  return value.isString() ? value.toString().toStdString() : std::string();
}

/// Whether a member that names what a method acts on is there but holds no text (null counts as
/// left out). Read as the empty text, it would stand for the current project or file.
inline bool holds_no_text(const QJsonObject& args, const char* key) {
  const QJsonValue value = args.value(QLatin1String(key));
  return !value.isUndefined() && !value.isNull() && !value.isString();
}

/// Whether a name holds a zero character. The model takes names as C texts: such a name would
/// reach it cut short and name another project, object, property or type, so it names none.
inline bool holds_zero(const std::string& name) { return name.find('\0') != std::string::npos; }

}  // namespace KvEngine::reply
