#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Obj::ThirdPartyInstall {

/// Where a package comes from, as the caller's table of programs gives it.
struct Source {
  QString repository;     // owner/name on the code-hosting site, for the release look-up
  QString windowsAsset;   // carried, not read
  QString linuxAsset;     // wildcard pattern of the newest release's file
  QString windowsUrl;     // carried, not read
  QString linuxUrl;       // fixed download address; wins over the pattern
  /// The pinned SHA-256 digest of the Linux download (64 hexadecimal digits).
  QString linuxSha256;
  /// Address of a signed checksum list that names the Linux download (see
  /// `Obj::PackageCheck::Verification`). A download matched neither by `linuxSha256` nor by this
  /// list is refused.
  QString linuxChecksumList;
  /// True when the Linux download is the project's official installer program; a download that
  /// is no archive is started only then, and only after the user agreed.
  bool linuxInstaller = false;
};

/// What `installOne` found.
struct Outcome {
  bool downloaded = false;   // the package file was downloaded and verified
  QString folder;            // the program's root folder, the unpack folder or the saved installer
  QString executable;        // the program found after unpacking, "/" separators; empty: none
  QString message;           // text for the user when no program was found; empty otherwise
};

/// What the host hands in besides the package, and the hooks that replace the dialogs.
struct Options {
  /// The environment of tar and of a started installer; by default the one the process started
  /// with, before the start-up changed its library and plug-in search variables.
  QProcessEnvironment environment;
  /// Asked before an installer is started; empty: a question box. False keeps it unstarted.
  std::function<bool(const QString& question)> confirm;
  /// When either is set, no progress dialog is shown, neither for the download nor for the
  /// unpacking of a ZIP archive; `onProgress` receives the download's progress and
  /// `shouldCancel` cancels the download or the unpacking.
  std::function<void(int percent, qint64 received, qint64 total)> onProgress;
  std::function<bool()> shouldCancel;

  Options();
};

using Log = std::function<void(const QString&)>;

/// Installs one external program package under `installRoot`: looks up its download,
/// downloads and verifies it, unpacks a ZIP or gzip-compressed tar archive into the package's
/// own folder and looks for the program, or starts an official installer.
Outcome installOne(QWidget* parent, const QString& name, const Source& source,
                   const QString& installRoot, const QList<QString>& exeNames,
                   const QString& website, const Log& log, const Options& options = Options());

/// The common top folder of archive paths, including its "/", or an empty string.
QString commonTopFolder(const QStringList& paths);

/// The package folder's name for a display name: lower case, without any run of characters
/// other than a to z and 0 to 9.
QString packageFolderName(const QString& name);

/// The system's tar program by its absolute path, or an empty string.
QString tarProgram();

}  // namespace Obj::ThirdPartyInstall
