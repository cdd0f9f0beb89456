#pragma once

// Tests of numbers in files under a host's locale: a host program that takes the user's locale
// (a Qt application does at start-up) gives the C library a decimal comma. Files for other
// programs keep the C form whatever the locale.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <clocale>
#include <locale>
#include <stdexcept>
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

/// Makes a locale the process's while it lives, as a host that takes the user's locale does: the
/// global C++ locale and, through it, the C library's. Gives both back.
class HostLocale {
 public:
  explicit HostLocale(const char* name) {
    const char* c = std::setlocale(LC_ALL, nullptr);
    mCLocale = c ? c : "C";
    try {
      mPrevious = std::locale::global(std::locale(name));
      mSet = true;
    } catch (const std::runtime_error&) {
    }
  }
  ~HostLocale() {
    if (mSet) std::locale::global(mPrevious);
    std::setlocale(LC_ALL, mCLocale.c_str());
  }
  HostLocale(const HostLocale&) = delete;
  HostLocale& operator=(const HostLocale&) = delete;
  /// Whether the locale is installed and was set.
  bool set() const { return mSet; }

 private:
  std::locale mPrevious;
  std::string mCLocale;
  bool mSet = false;
};

/// Hosts' locales whose numbers differ from the C form: a decimal comma (fr_FR), a decimal comma
/// with points between digit groups (de_DE), and a separator of two bytes (ps_AF, U+066B).
inline constexpr const char* kHostLocales[] = {"fr_FR.UTF-8", "de_DE.UTF-8", "ps_AF.UTF-8"};

/// Empty when Debian's python3 reads the file as JSON (strictly: no NaN or infinities), else why
/// it does not.
inline std::string pythonJsonError(const std::string& path) {
  QProcess python;
  python.setProcessChannelMode(QProcess::MergedChannels);
  python.start("/usr/bin/python3",
               {"-c",
                "import json, sys\n"
                "def refuse(name): raise ValueError('no JSON number: ' + name)\n"
                "json.load(open(sys.argv[1], encoding='utf-8'), parse_constant=refuse)\n",
                QString::fromStdString(path)});
  if (!python.waitForFinished(-1)) return "python3 did not run: " + python.errorString().toStdString();
  if (python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0) return {};
  // The last line of the traceback says why.
  const QList<QByteArray> lines = python.readAll().trimmed().split('\n');
  return "python3 refused " + path + ": " + lines.last().toStdString();
}

}  // namespace LocaleTest
