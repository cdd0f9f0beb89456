// The temporary folder of the test program: a folder of its scratch folder. Every process that
// starts the message log leaves its journal and log files in the temporary folder, as it should;
// the test program starts hundreds of them (fresh processes, children), which would otherwise
// stay in the system's temporary folder after every run. A folder the caller names in TMPDIR is
// kept, and the tests that look at the temporary folder itself set their own.

#include <cstdlib>

#include <QDir>
#include <QString>

namespace {

const bool temporaryFolderSet = [] {
  const char* given = std::getenv("TMPDIR");
  if (given && *given) return false;
  const QString folder = QStringLiteral(KORVAN_TEST_SCRATCH "/tmp");
  if (!QDir().mkpath(folder)) return false;
  return ::setenv("TMPDIR", QDir(folder).absolutePath().toLocal8Bit().constData(), 1) == 0;
}();

}  // namespace
