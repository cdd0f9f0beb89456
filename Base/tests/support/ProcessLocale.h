#pragma once

// Tests of numbers in files under a host's locale: a host program that takes the user's locale
// (a Qt application does at start-up) gives the C library a decimal comma. Files for other
// programs keep the C form whatever the locale.

#include <clocale>
#include <string>

namespace LocaleTest {

/// Sets one category of the process locale while it lives and gives the previous one back.
class ProcessLocale {
 public:
  ProcessLocale(int category, const char* name) : mCategory(category) {
    const char* previous = std::setlocale(category, nullptr);
    mPrevious = previous ? previous : "C";
    mSet = std::setlocale(category, name) != nullptr;
  }
  ~ProcessLocale() { std::setlocale(mCategory, mPrevious.c_str()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;
  /// Whether the locale is installed and was set.
  bool set() const { return mSet; }

 private:
  int mCategory;
  std::string mPrevious;
  bool mSet = false;
};

/// A locale of a decimal comma, for all categories or for the numbers alone.
struct DecimalComma {
  const char* what;
  int category;
  const char* name;
};
inline constexpr DecimalComma kCommaLocales[] = {{"LC_ALL=de_DE.UTF-8", LC_ALL, "de_DE.UTF-8"},
                                                 {"LC_NUMERIC=fr_FR.UTF-8", LC_NUMERIC, "fr_FR.UTF-8"}};

}  // namespace LocaleTest
