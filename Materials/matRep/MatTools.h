/*
 * Declares stateless string helpers and a stopwatch that hides its Qt timer behind a pointer.
 */
#pragma once

#include <QtGlobal>
#include <memory>
#include <string>
#include <vector>

// A forward declaration is enough here because StopWatch holds only a pointer to the timer.
class QElapsedTimer;

namespace matBase {

/// Numbered names, identifiers and narrow/wide conversions.
struct Tools {
  static std::string getUniqueName(const std::string& name, const std::vector<std::string>& names,
                                   int digits = 0);
  static std::string addNumber(const std::string& name, unsigned int number, int digits = 0);
  static std::string getIdentifier(const std::string& name);
  static std::wstring widen(const std::string& text);
  static std::string narrow(const std::wstring& text);
  static std::string escapedUnicodeFromUtf8(const char*) { return std::string(); }
  static std::string escapedUnicodeToUtf8(const std::string&) { return std::string(); }
};

/// A millisecond stopwatch.
class StopWatch {
 public:
  StopWatch();
  // Defined in the source file, where QElapsedTimer is complete; unique_ptr needs the full type to
  // delete it.
  ~StopWatch();
  StopWatch(const StopWatch&) = delete;
  StopWatch& operator=(const StopWatch&) = delete;
  // Call this before restart() or elapsed(), since a QElapsedTimer has no valid reference time
  // until started.
  void start();
  qint64 restart();
  qint64 elapsed();
  std::string toString(int ms) const;

 private:
  std::unique_ptr<QElapsedTimer> t;
};

}  // namespace matBase
