#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace Obj {

/// The description of a release of the system.
struct UpdateInfo {
  bool found = false;        // a release with a non-empty tag was read
  bool newer = false;        // the release should be offered as an update
  bool prerelease = false;
  QString tag;
  QString releaseName;
  QString notes;
  QString assetUrl;          // the chosen installer file
  QString assetName;
  qint64 assetSize = 0;
  qint64 assetTime = 0;      // seconds since 1970-01-01 UTC; 0 when unknown
  QString checksumListUrl;   // the release's signed checksum list and its signature, when it has them
  QString signatureUrl;
  QString releasePage;
  QString errorText;
};

namespace UpdateCheck {

/// The version of this build.
QString runningVersion();

/// The release list (prerelease channel) or the latest release (stable channel).
QUrl releasesUrl(bool includePrereleases);

/// Fetches and parses the release service's answer (blocking, up to 20 s).
UpdateInfo checkLatest(bool includePrereleases);

/// Parses one release or a list of releases.
UpdateInfo parseLatestReleaseJson(const QByteArray& json, bool includePrereleases);

/// The stamp file "korvan_update.stamp" in the folder of the running executable.
QString stampFilePath();

/// Writes the current time into the stamp file; a stamp that cannot be written is ignored.
void markInstallTime();

/// The hooks that replace the dialogs of `installNow`, and what the host hands in.
struct InstallOptions {
  std::function<bool(const QString& question)> confirm;  // empty: a question box
  std::function<void(const QString& text)> warn;         // empty: a warning box
  std::function<void(const QUrl& page)> openPage;        // empty: the web browser
  std::function<void()> quit;                            // empty: the application quits
  /// When either is set, the download shows no dialog (see DownloadInstall::Sink).
  std::function<void(int percent, qint64 received, qint64 total)> onProgress;
  std::function<bool()> shouldCancel;
  /// The folder below which the private download folder is made; empty: the system's
  /// temporary folder.
  QString temporaryBase;
  /// The process whose end the installer waits for; 0: this one.
  qint64 waitForProcess = 0;
  /// The environment of the shell and the installer; by default the one the process started
  /// with, before the start-up changed its library and plug-in search variables.
  QProcessEnvironment environment;

  InstallOptions();
};

/// Asks the user, downloads and verifies the installer, and arranges for it to run once this
/// process has ended; then quits the application. True when the installer was handed over.
bool installNow(QWidget* parent, const UpdateInfo& info, const InstallOptions& options = InstallOptions());

/// Purges installed versions older than the running one through their maintenance tools, which
/// get the environment the process started with; one line per version tried goes into `log`.
/// The roots are "$HOME/KORVAN" and "/opt/KORVAN".
bool cleanOldVersions(QString* log);
/// The same below the given roots.
bool cleanOldVersions(QString* log, const QStringList& roots,
                      const QProcessEnvironment& environment, int timeoutMs = 120000);

}  // namespace UpdateCheck

}  // namespace Obj
