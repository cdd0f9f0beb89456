/*
 * Fetches one external program package, checks it, and places it in a folder of its own under the
 * install root, then names the program found there or offers to start a downloaded installer.
 * installOne runs the steps in order and picks unpackZip, unpackTar or startInstaller by the
 * ending of the file name; findProgram follows only an unpacking that succeeded. A Run carries the
 * name, the options, the log and the Outcome through these helpers, which report by writing into
 * that Outcome. The download and the contents of a tar archive first land in private staging
 * folders inside the package folder, so that a rename can put them in place once they passed their
 * checks.
 */
#include "ThirdPartyInstall.h"

#include "ChildProcess.h"
#include "DownloadInstall.h"
#include "NetworkSettings.h"
#include "PackageCheck.h"

#include <Application.h>
#include <ZipReader.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Obj::ThirdPartyInstall {

namespace {

// These free functions have no QObject class to supply a translation context, so one fixed context
// is named here.
QString tr(const char* text) { return QCoreApplication::translate("Obj::ThirdPartyInstall", text); }

// Cap for the progress bar, whose range is an int (at most 2147483647). A 3 GB archive gets a
// range of 2000000000, and the bar stays full from there on.
constexpr qint64 kProgressLimit = 2000000000;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Uses lstat, so a symbolic link is described itself and not what it points to; the functions
// below rely on this to tell a link from a folder.
bool lstatPath(const QString& path, struct stat& st) {
  return ::lstat(encoded(path).constData(), &st) == 0;
}

// Removes a path without following links: a folder with its contents, anything else itself.
bool removePath(const QString& path) {
  struct stat st;
  // A path that is already gone counts as removed; another reason for a failed look-up, such as a
  // missing permission, is a failure.
  if (!lstatPath(path, st)) return errno == ENOENT;
  // A link to a folder is no S_ISDIR under lstat, so it goes to unlink below and the folder it
  // names keeps its contents.
  if (S_ISDIR(st.st_mode)) return QDir(path).removeRecursively();
  return ::unlink(encoded(path).constData()) == 0;
}

// Empty parts are dropped, so "a//b/" gives "a" and "b".
QStringList splitPath(const QString& path) {
  return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The target of the symbolic link at `path`; false when it cannot be read.
bool readLink(const QString& path, QString* target) {
  char buffer[4096];
  const ssize_t n = ::readlink(encoded(path).constData(), buffer, sizeof buffer);
  // readlink cuts a long target without an error, so a completely filled buffer may hold only part
  // of it and is refused.
  if (n <= 0 || n >= ssize_t(sizeof buffer)) return false;
  *target = QFile::decodeName(QByteArray(buffer, int(n)));
  return true;
}

// True when the symbolic link at `root`/`linkParts` resolves inside `root`, following the links
// it passes through (those too must stay inside); a part that does not exist ends the lookup of
// links, and the rest of the path is taken as written, except that it may not climb: what that
// missing part stands for in the folder the tree is merged into is not known here.
bool linkStaysInside(const QString& root, const QStringList& linkParts) {
  // Starts in the folder that holds the link, as a relative target counts from there. For a link
  // a/b/l to "../../c" the parts go from [a, b] to [] to [c], which is inside; "../../../c" meets
  // an empty list at its third ".." and is refused.
  QStringList current = linkParts.mid(0, linkParts.size() - 1);
  QString text;
  if (!readLink(root + QLatin1Char('/') + linkParts.join(QLatin1Char('/')), &text) ||
      text.startsWith(QLatin1Char('/')))
    return false;
  QStringList pending = splitPath(text);
  int hops = 0;
  bool existing = true;
  while (!pending.isEmpty()) {
    const QString part = pending.takeFirst();
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      // An empty list means the walk stands at the root, so one more step up would leave it. After
      // a missing part a step up is refused wherever it leads.
      if (!existing || current.isEmpty()) return false;
      current.removeLast();
      continue;
    }
    current.append(part);
    if (!existing) continue;
    struct stat st;
    const QString path = root + QLatin1Char('/') + current.join(QLatin1Char('/'));
    if (!lstatPath(path, st)) {
      existing = false;
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      // The limit of 40 links ends a loop such as a link that names itself. An absolute target is
      // refused here as it is for the first link.
      if (++hops > 40 || !readLink(path, &text) || text.startsWith(QLatin1Char('/'))) return false;
      // The link's own name gives way to its target, whose parts are walked before those still
      // waiting. With x linking to "d/e", the rest of x/y becomes d, e, y.
      current.removeLast();
      pending = splitPath(text) + pending;
    }
  }
  return true;
}

// State shared by the whole recursive walk. The links are gathered over all folders, because two
// names of one file may lie in different ones, and are judged only after the walk.
struct TreeCheck {
  QString root;
  QString problem;
  // Regular files with more than one link: inode to (links found here, links in total).
  QHash<QPair<quint64, quint64>, QPair<qint64, qint64>> links;
};

// Walks an unpacked tree without following links. Refuses special files, links that lead out
// of the tree, and hard links to files outside it.
bool checkTree(TreeCheck& check, const QStringList& parts) {
  const QString folder = check.root + (parts.isEmpty() ? QString() : QLatin1Char('/') + parts.join(QLatin1Char('/')));
  // Hidden brings in the dot files; System brings in pipes, sockets, devices and links with a
  // missing target, which Qt leaves out otherwise and which would then go unchecked.
  const QStringList names =
      QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QStringList child = parts + QStringList{name};
    const QString path = folder + QLatin1Char('/') + name;
    const QString shown = child.join(QLatin1Char('/'));
    struct stat st;
    if (!lstatPath(path, st)) {
      check.problem = tr("the member %1 cannot be examined").arg(shown);
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      if (!checkTree(check, child)) return false;
    } else if (S_ISLNK(st.st_mode)) {
      if (!linkStaysInside(check.root, child)) {
        check.problem = tr("the member %1 is a link that leads outside the package").arg(shown);
        return false;
      }
    } else if (S_ISREG(st.st_mode)) {
      // Device and inode together identify a file. Each name met adds one to the first number,
      // while the second is the file system's own count of its names.
      if (st.st_nlink > 1) {
        auto& seen = check.links[qMakePair(quint64(st.st_dev), quint64(st.st_ino))];
        seen.first += 1;
        seen.second = qint64(st.st_nlink);
      }
    } else {
      check.problem = tr("the member %1 is no regular file, folder or link").arg(shown);
      return false;
    }
  }
  return true;
}

bool checkUnpackedTree(const QString& root, QString* problem) {
  TreeCheck check;
  check.root = root;
  if (!checkTree(check, {})) {
    *problem = check.problem;
    return false;
  }
  // Only valid after the complete walk. A file with two names inside the tree gives 2 of 2 and
  // passes; 1 of 2 means that another name of it exists elsewhere.
  for (auto it = check.links.cbegin(); it != check.links.cend(); ++it) {
    if (it.value().first < it.value().second) {
      *problem = tr("the archive holds a hard link to a file outside the package");
      return false;
    }
  }
  return true;
}

// Moves the contents of `from` into `to`, merging folders and replacing what stands in the way,
// never through a link.
bool mergeInto(const QString& from, const QString& to, QString* problem) {
  const QStringList names =
      QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QString source = from + QLatin1Char('/') + name;
    const QString target = to + QLatin1Char('/') + name;
    struct stat sourceStat, targetStat;
    // An entry that vanished since the folder was listed is skipped, not reported.
    if (!lstatPath(source, sourceStat)) continue;
    const bool targetExists = lstatPath(target, targetStat);
    // Only two real folders are merged. A target that is a link to a folder fails this test, so it
    // is replaced below and nothing is written into the folder behind it.
    if (S_ISDIR(sourceStat.st_mode) && targetExists && S_ISDIR(targetStat.st_mode)) {
      if (!mergeInto(source, target, problem)) return false;
      continue;
    }
    // rename replaces a file or link by another on its own, but not a file by a folder or a filled
    // folder by a file. Two folders were dealt with above, so here exactly one side is a folder
    // and the target has to go first. targetStat is read only when the target exists, as it is
    // unset otherwise.
    if (targetExists && (S_ISDIR(targetStat.st_mode) || S_ISDIR(sourceStat.st_mode)) && !removePath(target)) {
      *problem = tr("%1 could not be replaced").arg(target);
      return false;
    }
    // Acts on the names themselves, so a link at the target is replaced and not followed. Entries
    // moved before a failure stay where they are; the caller clears away only the staging folder.
    if (std::rename(encoded(source).constData(), encoded(target).constData()) != 0) {
      *problem = tr("%1 could not be moved into place (%2)").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
  }
  return true;
}

// A new private folder (mode 0700) inside `parent`; empty on failure.
QString makeStagingFolder(const QString& parent) {
  // mkdtemp writes the chosen name over the X characters, so it needs a buffer of its own, read
  // back afterwards. It creates only the last folder: `parent` must exist.
  QByteArray pattern = encoded(parent + QStringLiteral("/.unpack-XXXXXX"));
  if (!::mkdtemp(pattern.data())) return QString();
  return QFile::decodeName(pattern);
}

// A member name that an archive must not carry: absolute, or climbing with "..".
bool isOutwardName(const QString& name) {
  if (name.startsWith(QLatin1Char('/'))) return true;
  // Compares whole parts, so "a/../b" is refused while "a..b" is an ordinary name.
  const QStringList parts = name.split(QLatin1Char('/'));
  return parts.contains(QLatin1String(".."));
}

// Holds the options and the log by reference, so it must not outlive the call of installOne that
// made it.
struct Run {
  QString name;
  const Options& options;
  const Log& log;
  Outcome outcome;

  void note(const QString& text) const {
    // The log may be an empty function, and calling one would throw.
    if (log) log(text);
  }
  // Lets installOne set the message and return in one statement; the reference is copied into its
  // return value.
  Outcome& end(const QString& message) {
    outcome.message = message;
    return outcome;
  }
};

// Fills in the program and its root folder. The first file met that fits wins, either by its full
// ending or by its last name alone; names written with a folder then help to find the root folder
// above it.
void findProgram(Run& run, const QString& packageFolder, const QList<QString>& exeNames) {
  Outcome& outcome = run.outcome;
  outcome.folder = packageFolder;
  // With no names to look for, the package folder is the result and the message stays empty, so
  // the host is not told that a program is missing.
  if (exeNames.isEmpty()) return;
  QStringList names;
  for (const QString& exe : exeNames) names << QDir::fromNativeSeparators(exe);

  // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole name comes back.
  auto lastSegment = [](const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); };
  // Links to folders are not entered, as following them is not asked for.
  QDirIterator it(packageFolder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext() && outcome.executable.isEmpty()) {
    const QString path = QDir::fromNativeSeparators(it.next());
    const QString fileName = lastSegment(path);
    for (const QString& exe : names) {
      if (path.endsWith(QLatin1Char('/') + exe) || lastSegment(exe) == fileName) {
        outcome.executable = path;
        break;
      }
    }
  }
  if (outcome.executable.isEmpty()) {
    outcome.message = tr("%1: the files are in %2, but KORVAN could not name the executable; set it in "
                         "Preferences > Third-party.")
                          .arg(run.name, packageFolder);
    return;
  }
  const QString& exePath = outcome.executable;
  bool derived = false;
  // Takes the whole name off the path: "bin/tool" found at /p/app/bin/tool leaves /p/app, not
  // /p/app/bin.
  for (const QString& exe : names) {
    if (exePath.endsWith(QLatin1Char('/') + exe)) {
      outcome.folder = exePath.left(exePath.size() - exe.size() - 1);
      derived = true;
      break;
    }
  }
  // Reached when only the last name fitted, for example /p/app/tool for "bin/tool". The layout
  // differs from the expected one, so the folder holding the file is taken.
  if (!derived) {
    for (const QString& exe : names) {
      if (lastSegment(exe) == lastSegment(exePath)) {
        outcome.folder = exePath.left(exePath.lastIndexOf(QLatin1Char('/')));
        break;
      }
    }
  }
  run.note(tr("%1: program found at %2").arg(run.name, exePath));
}

// Unpacks through the system's tar in two runs, a listing and an extraction. The archive is
// removed on each way out, and so is the staging folder once it was made. On false the outcome
// carries the message for the user, and the log holds the reason.
bool unpackTar(Run& run, const QString& archive, const QString& packageFolder) {
  const QString failed = tr("%1: unpacking the archive failed.").arg(run.name);
  auto refuse = [&](const QString& why) {
    run.note(tr("%1: the archive was refused: %2").arg(run.name, why));
    run.outcome.message = tr("%1: the archive was refused (%2).").arg(run.name, why);
    return false;
  };
  const QString tar = tarProgram();
  // Applies to each of the two tar runs by itself, not to their sum.
  const int timeout = NetworkSettings::instance().tarTimeoutMs;
  // The first cause that fits is named, so an exit code is given only for a tar that started,
  // ended in time and did not crash.
  auto describe = [&](const ChildProcess::Result& result) {
    if (!result.started) return tr("tar could not be started (%1)").arg(result.errorText);
    if (result.timedOut) return tr("tar did not finish within %1 s").arg(timeout / 1000);
    if (result.crashed) return tr("tar crashed");
    return tr("tar ended with code %1: %2").arg(result.exitCode).arg(result.errorText.trimmed());
  };
  if (tar.isEmpty()) {
    QFile::remove(archive);
    run.note(tr("%1: no tar program was found in /usr/bin or /bin").arg(run.name));
    run.outcome.message = failed;
    return false;
  }

  // tar takes an archive name with a colon and no slash before it for a file on another host,
  // which it reaches through a remote shell: the archive goes by its absolute path, which starts
  // with one.
  const QString archivePath = QFileInfo(archive).absoluteFilePath();
  // List first: no member may be absolute or climb out.
  const ChildProcess::Result listing =
      ChildProcess::run(tar, {QStringLiteral("-tzf"), archivePath}, run.options.environment, timeout);
  if (!listing.succeeded()) {
    QFile::remove(archive);
    run.note(tr("%1: listing the archive failed (%2)").arg(run.name, describe(listing)));
    run.outcome.message = failed;
    return false;
  }
  QStringList names;
  // The listing has one member per line; the line break at its end leaves an empty last piece,
  // which is dropped so that it does not spoil the search for a common top folder.
  for (const QString& line : QString::fromLocal8Bit(listing.output).split(QLatin1Char('\n'))) {
    if (!line.isEmpty()) names << line;
  }
  for (const QString& member : names) {
    if (isOutwardName(member)) {
      QFile::remove(archive);
      return refuse(tr("the member %1 would unpack outside its folder").arg(member));
    }
  }
  // Must come from the listing, before the extraction: "tool-1/" and "tool-1/bin/x" give
  // "tool-1/", and tar is then told to drop that first part, so that bin/x lies directly in the
  // package folder.
  const QString top = commonTopFolder(names);

  // Unpack into a private staging folder, check what arrived, then move it into place.
  const QString staging = makeStagingFolder(packageFolder);
  if (staging.isEmpty()) {
    QFile::remove(archive);
    run.note(tr("%1: no staging folder could be made in %2").arg(run.name, packageFolder));
    run.outcome.message = failed;
    return false;
  }
  // The two last options matter when running as root, where tar would otherwise restore the owners
  // and the exact permissions stored in the archive.
  QStringList arguments{QStringLiteral("-xzf"), archivePath, QStringLiteral("-C"), staging,
                        QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions")};
  if (!top.isEmpty()) arguments << QStringLiteral("--strip-components=1");
  const ChildProcess::Result unpacking = ChildProcess::run(tar, arguments, run.options.environment, timeout);
  // The archive lies in the package folder, so it goes before the merge; removed later, it could
  // take along a member of the same name that was moved there.
  QFile::remove(archive);
  if (!unpacking.succeeded()) {
    removePath(staging);
    run.note(tr("%1: %2").arg(run.name, describe(unpacking)));
    run.outcome.message = failed;
    return false;
  }
  QString problem;
  // The listing showed names only. Where links lead and what kind of file each member is can be
  // seen only now, while the files are still apart from the package folder.
  if (!checkUnpackedTree(staging, &problem)) {
    removePath(staging);
    return refuse(problem);
  }
  if (!mergeInto(staging, packageFolder, &problem)) {
    removePath(staging);
    run.note(tr("%1: %2").arg(run.name, problem));
    run.outcome.message = failed;
    return false;
  }
  // Folders that were merged have been emptied but not moved, so the staging folder still holds
  // them.
  removePath(staging);
  return true;
}

// Unpacks with the reader in this process, directly into the package folder. A file that does not
// open as a zip stays on disk, and the message names it.
bool unpackZip(Run& run, const QString& archive, const QString& packageFolder, QWidget* parent) {
  run.note(tr("%1: unpacking into %2 ...").arg(run.name, packageFolder));
  // A dialog needs a QApplication; with a plain QCoreApplication, or when the host set one of the
  // hooks, none is made.
  const bool quiet = run.options.onProgress || run.options.shouldCancel ||
                     !qobject_cast<QApplication*>(QCoreApplication::instance());
  std::unique_ptr<QProgressDialog> dialog;
  if (!quiet) {
    dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setWindowModality(Qt::ApplicationModal);
    auto* label = new QLabel(tr("%1: unpacking ...").arg(run.name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The dialog takes ownership of the label.
    dialog->setLabel(label);
    dialog->setCancelButtonText(tr("Cancel"));
    dialog->setRange(0, 100);
    // Shows the dialog at once instead of after Qt's default wait.
    dialog->setMinimumDuration(0);
  }

  Viraz::ZipReader reader;
  if (!reader.open(archive)) {
    run.outcome.message = tr("%1: %2 is not a readable zip file.").arg(run.name, archive);
    return false;
  }
  // The reader holds the archive open, so its name can go now: a member of that name unpacks
  // into its place and stays, where removing the archive afterwards took that member with it.
  QFile::remove(archive);
  if (dialog) dialog->setMaximum(int(std::min<std::uint64_t>(reader.uncompressedTotal, kProgressLimit)));

  bool canceled = false;
  qint64 finished = 0;
  qint64 entrySize = 0;
  reader.progress = [&](const QString& entry, std::uint64_t done, std::uint64_t size) {
    // A count of 0 is taken as the start of an entry, when the size of the one before is added to
    // the finished bytes. With entries of 100 and 50 bytes, 20 bytes into the second give 100 + 20
    // = 120.
    if (done == 0) {
      finished += entrySize;
      entrySize = qint64(size);
    }
    if (dialog) {
      dialog->setValue(int(std::min<qint64>(finished + qint64(done), kProgressLimit)));
      dialog->setLabelText(tr("%1: unpacking %2 ...").arg(run.name, entry));
      // Unpacking keeps this thread busy, so the dialog is redrawn and a click on Cancel arrives
      // only here.
      QCoreApplication::processEvents();
      if (dialog->wasCanceled()) canceled = true;
    } else if (run.options.shouldCancel && run.options.shouldCancel()) {
      canceled = true;
    }
    return !canceled;
  };

  // The top folder is found on the stored bytes, one character per byte: a name that is no
  // valid UTF-8 (an archiver writing its own code page) decodes to another length, and the
  // prefix taken off every name must be exactly the stored one.
  QStringList names;
  for (const auto& entry : reader.entries) names << QString::fromLatin1(entry.name);
  const QString top = commonTopFolder(names);
  bool ok = true;
  if (top.isEmpty()) {
    ok = reader.extractAll(packageFolder);
  } else {
    // Turns the characters back into the same bytes, so the prefix length fits the stored names.
    const QByteArray prefix = top.toLatin1();
    for (const auto& stored : reader.entries) {
      // Works on a copy, so the reader's own list keeps the stored names.
      Viraz::ZipReader::Entry entry = stored;
      entry.name = entry.name.mid(prefix.size());
      // The top folder's own entry, "tool/" with the prefix "tool/", has no name left and needs no
      // folder.
      if (entry.name.isEmpty()) continue;
      if (!reader.extractEntry(entry, packageFolder)) {
        ok = false;
        break;
      }
    }
  }
  if (dialog) dialog->close();
  if (!ok) {
    const QString error = reader.errorText;
    reader.close();
    // Stopping makes the extraction fail as well, so the flag decides whether the user reads of a
    // cancel or of an error.
    run.outcome.message = canceled ? tr("%1: unpacking was canceled.").arg(run.name)
                                   : tr("%1: unpacking failed (%2).").arg(run.name, error);
    return false;
  }
  reader.close();
  run.note(tr("%1: unpacking finished").arg(run.name));
  return true;
}

// Each way through sets a message, since no program is known yet even after a start. The outcome's
// folder is the saved file itself, which stays on disk whatever the answer.
void startInstaller(Run& run, const QString& file, bool isInstaller, QWidget* parent) {
  Outcome& outcome = run.outcome;
  outcome.folder = file;
  const QString notStarted =
      tr("%1: the official installer was saved to\n%2\nRun it to finish the installation.").arg(run.name, file);
  // The caller's table decides this, not the file's name or contents.
  if (!isInstaller) {
    run.note(tr("%1: %2 is no archive and not named as an installer; it was not started").arg(run.name, file));
    outcome.message = tr("%1: the download was saved to\n%2\nbut it is neither a ZIP nor a tar archive nor a "
                         "known installer, so it was not started.")
                          .arg(run.name, file);
    return;
  }
  const QString question =
      tr("%1: the official installer %2 was downloaded and verified.\n\nDo you want to start it now?")
          .arg(run.name, QFileInfo(file).fileName());
  // Stays false when there is neither a confirm hook nor a QApplication to ask with, so nothing
  // starts without an answer.
  bool agreed = false;
  if (run.options.confirm) {
    agreed = run.options.confirm(question);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    agreed = QMessageBox::question(parent, tr("KORVAN"), question, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::Yes) == QMessageBox::Yes;
  }
  if (!agreed) {
    outcome.message = notStarted;
    return;
  }
  bool started = false;
  // An .msi file is no program of its own; msiexec installs it.
  if (file.toLower().endsWith(QLatin1String(".msi"))) {
    started = ChildProcess::startDetached(QStringLiteral("msiexec"), {QStringLiteral("/i"), file},
                                          run.options.environment);
  } else {
    // The same as mode 0755: the file has to be executable before it can be started directly.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    started = ChildProcess::startDetached(file, {}, run.options.environment);
  }
  // The installer runs detached and its end is not awaited, which is why the text asks the user to
  // press Check afterwards.
  if (started) {
    run.note(tr("%1: starting the official installer ...").arg(run.name));
    outcome.message = tr("%1: the official installer was saved to\n%2\nand started; when it finishes, press "
                         "Check to record where it installed.")
                          .arg(run.name, file);
  } else {
    outcome.message = notStarted;
  }
}

}  // namespace

Options::Options() : environment(Application::get_original_environment()) {}

QString tarProgram() {
  // Fixed places instead of a search through PATH, so the environment does not decide which tar
  // runs.
  for (const char* path : {"/usr/bin/tar", "/bin/tar"}) {
    const QString program = QString::fromLatin1(path);
    if (QFileInfo(program).isExecutable()) return program;
  }
  return QString();
}

// "Open-Tool 2.1" becomes "opentool21". Lower case comes first, as the pattern would remove
// capitals. Names that differ only in removed characters share one folder, and a name made only of
// such characters gives an empty string, which installOne refuses.
QString packageFolderName(const QString& name) {
  static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
  return name.toLower().remove(others);
}

QString commonTopFolder(const QStringList& paths) {
  if (paths.isEmpty()) return QString();
  const QString& first = paths.first();
  const int slash = first.indexOf(QLatin1Char('/'));
  // Covers a first path without a slash (-1) and one that starts with a slash (0).
  if (first.isEmpty() || slash <= 0) return QString();
  // Keeps the slash, so "ab/y" does not pass as lying in "a/": "a/x" and "a/y/z" give "a/", while
  // "a/x" and "ab/y" give nothing.
  const QString top = first.left(slash + 1);
  for (const QString& path : paths) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || !path.contains(QLatin1Char('/')) ||
        !path.startsWith(top))
      return QString();
  }
  return top;
}

// Blocks until the package is dealt with. An early return goes through run.end and leaves a
// message; until the checked file is in place, `downloaded` stays false.
Outcome installOne(QWidget* parent, const QString& name, const Source& source, const QString& installRoot,
                   const QList<QString>& exeNames, const QString& website, const Log& log,
                   const Options& options) {
  Run run{name, options, log, {}};

  // 1. The download address: a fixed one wins over the newest release's matching file.
  QString address = source.linuxUrl;
  if (source.linuxAsset.isEmpty() && address.isEmpty())
    return run.end(tr("%1 has no automatic download on this platform. The Website button opens the official "
                      "page (%2).")
                       .arg(name, website));
  if (address.isEmpty()) {
    QString error;
    address = DownloadInstall::latestAssetUrl(source.repository, source.linuxAsset, &error,
                                              QStringLiteral("Korvan-ThirdParty-Installer"));
    if (address.isEmpty())
      return run.end(tr("%1: GitHub did not give a download (%2). The Website button opens the official page.")
                         .arg(name, error));
  }

  // 2. Folder, download and check.
  const QUrl url(address);
  const QString fileName = DownloadInstall::urlFileName(url);
  // Filled in later with both values in one call, so that a "%20" inside an address or error text
  // is not taken for a placeholder.
  const QString downloadFailed = tr("%1: the download failed (%2).");
  // The name is joined to folder paths below, so it has to be a single plain name before a path is
  // built. The message leaves out a user name or password in the address.
  if (!PackageCheck::isPlainFileName(fileName))
    return run.end(downloadFailed.arg(
        name, tr("the address %1 names no plain file").arg(url.toString(QUrl::RemoveUserInfo))));
  PackageCheck::Verification verification;
  verification.sha256 = source.linuxSha256;
  verification.checksumListUrl = QUrl(source.linuxChecksumList);
  verification.listedName = fileName;
  verification.userAgent = QStringLiteral("Korvan-ThirdParty-Installer");
  // Decided before a folder is made or a byte is fetched, so a package without a published
  // checksum leaves no trace on disk.
  if (verification.isEmpty())
    return run.end(downloadFailed.arg(
        name, tr("no checksum or signature is published for %1, so it is not used").arg(fileName)));

  // A name without a letter or digit names no folder of its own; the install root itself would
  // take the package and have what stands there replaced.
  const QString folderName = packageFolderName(name);
  if (folderName.isEmpty())
    return run.end(downloadFailed.arg(name, tr("the name gives the package no folder name")));
  const QString packageFolder = QDir(installRoot).filePath(folderName);
  // If this fails, makeStagingFolder below fails too, as it needs the folder, and the user gets
  // that message.
  QDir().mkpath(packageFolder);
  const QString target = QDir(packageFolder).filePath(fileName);
  const QString downloading = tr("%1: downloading %2 ...").arg(name, fileName);
  run.note(downloading);

  DownloadInstall::Sink sink;
  sink.parent = parent;
  sink.label = downloading;
  sink.userAgent = QStringLiteral("Korvan-ThirdParty-Installer");
  sink.onProgress = options.onProgress;
  sink.shouldCancel = options.shouldCancel;
  // With only shouldCancel set there would be no progress hook; one that does nothing stands in,
  // as either hook is meant to keep the dialog away.
  if (options.shouldCancel && !options.onProgress) sink.onProgress = [](int, qint64, qint64) {};
  // The download goes to a private folder and takes the place of a file of the same name only
  // once it passed its check, so a failed one leaves what an earlier install put there.
  const QString staging = makeStagingFolder(packageFolder);
  if (staging.isEmpty())
    return run.end(downloadFailed.arg(name, tr("no temporary folder could be made in %1").arg(packageFolder)));
  const QString downloaded = staging + QLatin1Char('/') + fileName;
  QString error;
  if (!DownloadInstall::downloadFile(url, downloaded, sink, &error)) {
    removePath(staging);
    return run.end(downloadFailed.arg(name, error));
  }
  if (!PackageCheck::verifyFile(downloaded, verification, &error)) {
    removePath(staging);
    return run.end(downloadFailed.arg(name, error));
  }
  // The staging folder lies inside the package folder, so this is a plain rename that replaces an
  // older file of the same name in one step.
  if (std::rename(encoded(downloaded).constData(), encoded(target).constData()) != 0) {
    error = tr("%1 could not be moved into place (%2)").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
    removePath(staging);
    return run.end(downloadFailed.arg(name, error));
  }
  removePath(staging);
  // Set before the unpacking, so it stays true when the archive then turns out to be unusable.
  run.outcome.downloaded = true;
  run.note(tr("%1: download finished").arg(name));

  // 3. Kind of package, by the file name.
  const QString lower = fileName.toLower();
  if (lower.endsWith(QLatin1String(".zip"))) {
    if (unpackZip(run, target, packageFolder, parent)) findProgram(run, packageFolder, exeNames);
  } else if (lower.endsWith(QLatin1String(".tar.gz")) || lower.endsWith(QLatin1String(".tgz"))) {
    if (unpackTar(run, target, packageFolder)) findProgram(run, packageFolder, exeNames);
  } else {
    startInstaller(run, target, source.linuxInstaller, parent);
  }
  return run.outcome;
}

}  // namespace Obj::ThirdPartyInstall
