#pragma once

#include <QString>

#include <fstream>
#include <string>

/// The output stream of one file of an Elmer mesh folder, in the C locale: opened on
/// folder + name (throwing `error` when that fails) and closed by close(), which throws `error`
/// when a write or the close failed; either time the system's reason follows in brackets.
class DriverElmerFile {
public:
  DriverElmerFile(const QString& folder, const char* name, const std::string& error);
  std::ofstream& stream() { return myOut; }
  void close();

private:
  [[noreturn]] void fail() const;

  std::ofstream myOut;
  std::string myError;
};
