#pragma once

// What the model tells on its console while the engine runs one of its operations.

#include <cstring>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>

#include "Console.h"

namespace KvEngine {

/// What the model writes to the console while this is alive. The model answers a failed open
/// or save with false and says why on the console only, and it tells there what of a file it
/// opens it leaves out (objects of a type it does not know) and what of an open that succeeded
/// went wrong (the folder of a project open beside the file that could not follow it): no caller
/// of the engine sees the console, so these texts go into the replies.
class ModelConsole : public Viraz::MsgConsoleObserver {
 public:
  ModelConsole() {
    bMsg = bLog = false;
    Viraz::MsgConsoleSingleton::Instance().connect_observer(this);
  }
  ~ModelConsole() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  ModelConsole(const ModelConsole&) = delete;
  ModelConsole& operator=(const ModelConsole&) = delete;

  void Warning(const char* text) override {
    const std::string line = trimmed(text, "Warning: ");
    if (!line.empty()) mWarnings.push_back(line);
  }
  void Message(const char*) override {}
  void Error(const char* text) override {
    const std::string line = trimmed(text, "Error: ");
    if (!line.empty()) mErrors.push_back(line);
  }
  const char* Name() override { return "KorvanEngineConsole"; }

  /// The message, followed by ": " and the errors the model told, when it told any.
  std::string explain(const std::string& message) const {
    std::string text = message;
    for (std::size_t i = 0; i < mErrors.size(); ++i) text += (i == 0 ? ": " : " ") + mErrors[i];
    return text;
  }
  /// The message, followed by ": " and the warnings the model told, when it told any.
  std::string explainWarnings(const std::string& message) const {
    std::string text = message;
    for (std::size_t i = 0; i < mWarnings.size(); ++i) text += (i == 0 ? ": " : " ") + mWarnings[i];
    return text;
  }
  bool warned() const { return !mWarnings.empty(); }
  /// The warnings and the errors the model told, as the reply members "warnings" and "errors"
  /// when there are any.
  void addNotes(QJsonObject& result) const {
    auto add = [&result](const char* key, const std::vector<std::string>& lines) {
      if (lines.empty()) return;
      QJsonArray list;
      for (const std::string& line : lines) list.append(QString::fromStdString(line));
      result.insert(key, list);
    };
    add("warnings", mWarnings);
    add("errors", mErrors);
  }

 private:
  static std::string trimmed(const char* text, const std::string& prefix) {
    std::string line = text ? text : "";
    if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
    while (!line.empty() && std::strchr(" \t\r\n", line.back())) line.pop_back();
    return line;
  }

  std::vector<std::string> mErrors;
  std::vector<std::string> mWarnings;
};

}  // namespace KvEngine
