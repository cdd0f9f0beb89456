#include "UpdateCheck.h"

#include "ChildProcess.h"
#include "DownloadInstall.h"
#include "NetworkSettings.h"
#include "PackageCheck.h"

#include <Application.h>
#include <KorvanConfig.h>

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextStream>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Obj::UpdateCheck {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Obj::UpdateCheck", text); }

const QString kUserAgent = QStringLiteral("Korvan-Update");
const char* const kPatterns[] = {"Korvan*SetupUbuntu.run", "Korvan*.run"};

bool hasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString releasePage() {
  const NetworkSettings& settings = NetworkSettings::instance();
  return settings.releaseWebBase + QStringLiteral("/%1/releases").arg(settings.productRepository);
}

qint64 jsonTime(const QJsonObject& object, const char* member) {
  const QString text = object.value(QLatin1String(member)).toString();
  if (text.isEmpty()) return 0;
  const QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
  return when.isValid() ? when.toSecsSinceEpoch() : 0;
}

// The version at the start of a tag ("v3.5", "3.5-beta"); `whole` asks for nothing after it.
QVersionNumber tagVersion(const QString& tag, bool whole) {
  static const QRegularExpression prefix(QStringLiteral("^v?([0-9]+(?:\\.[0-9]+)*)"));
  static const QRegularExpression entire(QStringLiteral("^v?([0-9]+(?:\\.[0-9]+)*)$"));
  const QRegularExpressionMatch match = (whole ? entire : prefix).match(tag);
  if (!match.hasMatch()) return QVersionNumber();
  return QVersionNumber::fromString(match.captured(1));
}

// When the running installation was made: the executable's time, raised to the stamp's. A time
// later than now was taken under a clock that was ahead and tells nothing of the installation;
// kept, it would hide every rebuild published until that date.
qint64 installedTime() {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const QFileInfo exe(NetworkSettings::instance().runningExecutable());
  qint64 time = exe.exists() ? exe.lastModified().toSecsSinceEpoch() : 0;
  if (time > now) time = 0;
  QFile stamp(stampFilePath());
  if (stamp.open(QIODevice::ReadOnly | QIODevice::Text)) {
    bool ok = false;
    const qint64 stamped = QString::fromLatin1(stamp.readAll()).trimmed().toLongLong(&ok);
    if (ok && stamped <= now) time = std::max(time, stamped);
  }
  return time;
}

// An asset's size as the service gave it, truncated to whole bytes; a number that no 64-bit
// count holds (the service's answer is outside input) is an unknown size, 0.
qint64 assetBytes(double size) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  return std::isfinite(size) && size > -kLimit && size < kLimit ? qint64(size) : 0;
}

void describeRelease(const QJsonObject& release, bool includePrereleases, UpdateInfo& info) {
  info.tag = release.value(QLatin1String("tag_name")).toString();
  if (info.tag.isEmpty()) {
    info.errorText = tr("the release page did not carry a version");
    return;
  }
  info.found = true;
  info.releaseName = release.value(QLatin1String("name")).toString();
  if (info.releaseName.isEmpty()) info.releaseName = info.tag;
  info.notes = release.value(QLatin1String("body")).toString().trimmed();
  info.prerelease = release.value(QLatin1String("prerelease")).toBool();

  const QJsonArray assets = release.value(QLatin1String("assets")).toArray();
  bool chosen = false;
  for (const char* pattern : kPatterns) {
    for (const QJsonValue& value : assets) {
      const QJsonObject asset = value.toObject();
      const QString name = asset.value(QLatin1String("name")).toString();
      if (!DownloadInstall::wildcardMatch(name, QLatin1String(pattern))) continue;
      info.assetName = name;
      info.assetUrl = asset.value(QLatin1String("browser_download_url")).toString();
      info.assetSize = assetBytes(asset.value(QLatin1String("size")).toDouble());
      info.assetTime = jsonTime(asset, "updated_at");
      if (info.assetTime == 0) info.assetTime = jsonTime(asset, "created_at");
      chosen = true;
      break;
    }
    if (chosen) break;
  }
  const NetworkSettings& settings = NetworkSettings::instance();
  for (const QJsonValue& value : assets) {
    const QJsonObject asset = value.toObject();
    const QString name = asset.value(QLatin1String("name")).toString();
    const QString url = asset.value(QLatin1String("browser_download_url")).toString();
    if (name == settings.checksumListName) info.checksumListUrl = url;
    if (name == settings.checksumListName + settings.signatureSuffix) info.signatureUrl = url;
  }
  if (info.assetTime == 0) info.assetTime = jsonTime(release, "published_at");

  // Whether to offer it.
  if (release.value(QLatin1String("draft")).toBool()) return;
  const QVersionNumber version = tagVersion(info.tag, !includePrereleases);
  if (version.isNull()) return;
  if (info.prerelease && !includePrereleases) return;
  // Trailing zeros name the same version ("v3.4.0" is the running 3.4), where Qt ranks the
  // shorter number lower and would offer the running version again at every check.
  const QVersionNumber running = QVersionNumber::fromString(runningVersion()).normalized();
  const QVersionNumber offered = version.normalized();
  if (QVersionNumber::compare(running, offered) < 0) {
    info.newer = true;
    return;
  }
  if (includePrereleases && QVersionNumber::compare(running, offered) == 0 && info.assetTime > 0) {
    const qint64 installed = installedTime();
    if (installed > 0) info.newer = info.assetTime > installed;
  }
}

// The versions a version folder's digits can stand for: the folder joins the numbers of a
// version without a separator (3.4 is "v34", 3.10 is "v310"), so the digits are split every
// way into `parts` numbers without leading zeros.
QList<QVersionNumber> folderVersions(const QString& digits, int parts) {
  QList<QVersionNumber> found;
  if (parts <= 0 || digits.size() < parts) return found;
  if (parts == 1) {
    if (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) return found;
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (ok) found << QVersionNumber(number);
    return found;
  }
  for (int length = 1; length <= digits.size() - parts + 1; ++length) {
    const QString head = digits.left(length);
    if (length > 1 && head.startsWith(QLatin1Char('0'))) break;
    bool ok = false;
    const int number = head.toInt(&ok);
    if (!ok) break;
    for (const QVersionNumber& rest : folderVersions(digits.mid(length), parts - 1)) {
      QList<int> segments{number};
      segments += rest.segments();
      found << QVersionNumber(segments);
    }
  }
  return found;
}

// True only when the folder's digits stand for a version older than the running one however
// they are read; a folder that might hold a newer or the same version is kept.
bool isOlderFolder(const QString& digits, const QList<QVersionNumber>& running, int parts) {
  const QList<QVersionNumber> candidates = folderVersions(digits, parts);
  if (candidates.isEmpty() || running.isEmpty()) return false;
  for (const QVersionNumber& candidate : candidates)
    for (const QVersionNumber& version : running)
      if (QVersionNumber::compare(candidate.normalized(), version.normalized()) >= 0) return false;
  return true;
}

// The version an installer's name carries ("Korvan-3.5-SetupUbuntu.run" carries 3.5): the first
// run of numbers joined by dots that stands on its own, else the first number.
QVersionNumber nameVersion(const QString& name) {
  static const QRegularExpression run(QStringLiteral("(?<![0-9.])[0-9]+(?:\\.[0-9]+)*(?![0-9])"));
  QVersionNumber firstNumber;
  QRegularExpressionMatchIterator it = run.globalMatch(name);
  while (it.hasNext()) {
    const QString text = it.next().captured(0);
    const QVersionNumber version = QVersionNumber::fromString(text);
    if (text.contains(QLatin1Char('.'))) return version;
    if (firstNumber.isNull()) firstNumber = version;
  }
  return firstNumber;
}

bool isSameOrBelow(const QString& path, const QString& folder) {
  return path.compare(folder, Qt::CaseInsensitive) == 0 ||
         path.startsWith(folder + QLatin1Char('/'), Qt::CaseInsensitive);
}

// The path with every link resolved; the path itself when it cannot be resolved.
QString realPath(const QString& path) {
  const QString real = QFileInfo(path).canonicalFilePath();
  return real.isEmpty() ? path : real;
}

void warnUser(QWidget* parent, const InstallOptions& options, const QString& text) {
  if (options.warn)
    options.warn(text);
  else if (hasWidgets())
    QMessageBox::warning(parent, tr("KORVAN update"), text);
}

}  // namespace

InstallOptions::InstallOptions() : environment(Application::get_original_environment()) {}

QString runningVersion() { return QStringLiteral(KORVAN_VERSION); }

QUrl releasesUrl(bool includePrereleases) {
  const NetworkSettings& settings = NetworkSettings::instance();
  const QString path = includePrereleases ? QStringLiteral("/repos/%1/releases?per_page=100")
                                          : QStringLiteral("/repos/%1/releases/latest");
  return QUrl(settings.releaseApiBase + path.arg(settings.productRepository));
}

UpdateInfo checkLatest(bool includePrereleases) {
  UpdateInfo info;
  info.releasePage = releasePage();
  QString error;
  const QByteArray answer =
      DownloadInstall::fetchUrl(releasesUrl(includePrereleases), true, &error, 20000, kUserAgent);
  if (!error.isEmpty()) {
    info.errorText = error;
    return info;
  }
  if (answer.isEmpty()) {
    info.errorText = tr("the release page sent nothing");
    return info;
  }
  return parseLatestReleaseJson(answer, includePrereleases);
}

UpdateInfo parseLatestReleaseJson(const QByteArray& json, bool includePrereleases) {
  UpdateInfo info;
  info.releasePage = releasePage();
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (document.isObject()) {
    describeRelease(document.object(), includePrereleases, info);
    return info;
  }
  if (!document.isArray()) {
    info.errorText = tr("the release page sent an unexpected answer");
    return info;
  }
  QJsonObject best;
  QVersionNumber bestVersion;
  qint64 bestTime = -1;
  bool any = false;
  for (const QJsonValue& value : document.array()) {
    const QJsonObject release = value.toObject();
    if (release.value(QLatin1String("draft")).toBool()) continue;
    if (!includePrereleases && release.value(QLatin1String("prerelease")).toBool()) continue;
    // Matched as the release is then described: in the stable channel the whole tag must be a
    // version, so that a "v3.6-hotfix" listed after "v3.6" (which could never be offered there)
    // does not hide the release that can.
    const QVersionNumber version =
        tagVersion(release.value(QLatin1String("tag_name")).toString(), !includePrereleases);
    if (version.isNull()) continue;
    const qint64 time = std::max(jsonTime(release, "updated_at"), jsonTime(release, "published_at"));
    // Without trailing zeros, as the release is described: v3.5 and v3.5.0 are builds of one
    // version, of which the later one is offered.
    const int order = QVersionNumber::compare(version.normalized(), bestVersion.normalized());
    if (order > 0 || (order == 0 && time > bestTime)) {
      best = release;
      bestVersion = version;
      bestTime = time;
      any = true;
    }
  }
  if (!any) {
    info.errorText = tr("the release page carried no usable release");
    return info;
  }
  describeRelease(best, includePrereleases, info);
  return info;
}

QString stampFilePath() {
  const QFileInfo exe(NetworkSettings::instance().runningExecutable());
  return exe.absolutePath() + QStringLiteral("/korvan_update.stamp");
}

void markInstallTime() {
  QFile stamp(stampFilePath());
  if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
  stamp.write(QByteArray::number(QDateTime::currentSecsSinceEpoch()));
}

bool installNow(QWidget* parent, const UpdateInfo& info, const InstallOptions& options) {
  if (info.assetUrl.isEmpty()) {
    warnUser(parent, options,
             tr("Release %1 carries no installer for this system. Please download it from the KORVAN release page.")
                 .arg(info.releaseName));
    if (options.openPage)
      options.openPage(QUrl(info.releasePage));
    else
      QDesktopServices::openUrl(QUrl(info.releasePage));
    return false;
  }
  const QString failedText = tr("The download failed (%1).");
  if (!PackageCheck::isPlainFileName(info.assetName)) {
    warnUser(parent, options, failedText.arg(tr("the installer's name %1 is no plain file name").arg(info.assetName)));
    return false;
  }
  if (info.checksumListUrl.isEmpty()) {
    warnUser(parent, options,
             failedText.arg(tr("no checksum or signature is published for %1, so it is not used").arg(info.assetName)));
    return false;
  }

  // The signed checksum list vouches for the installer's name only, so a name that carries a
  // version must carry the one the release announced, and that version must not be older than
  // the running one: otherwise the signed installer of an older release could be served as the
  // update. A name without any number (the installer patterns allow one) is taken as it is.
  const QVersionNumber announced = tagVersion(info.tag, false).normalized();
  const QVersionNumber carried = nameVersion(info.assetName).normalized();
  const QVersionNumber running = QVersionNumber::fromString(runningVersion()).normalized();
  if (announced.isNull() || (!carried.isNull() && carried != announced)) {
    warnUser(parent, options,
             failedText.arg(tr("the installer's name %1 does not carry the version of release %2, so it is not used")
                                .arg(info.assetName, info.tag)));
    return false;
  }
  const int order = QVersionNumber::compare(announced, running);
  if (order < 0 || (order == 0 && !info.newer)) {
    warnUser(parent, options,
             failedText.arg(tr("release %1 is not newer than the running version %2, so it is not installed")
                                .arg(info.tag, runningVersion())));
    return false;
  }

  const QString size = info.assetSize > 0 ? QStringLiteral(" (%1 MB)").arg(info.assetSize / 1048576) : QString();
  const QString question = tr("KORVAN %1%2 will now be downloaded and installed over the current version. KORVAN "
                              "will close when the installer starts.\n\nDo you want to continue?")
                               .arg(info.releaseName, size);
  bool agreed = false;
  if (options.confirm)
    agreed = options.confirm(question);
  else if (hasWidgets())
    agreed = QMessageBox::question(parent, tr("KORVAN update"), question, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::Yes) == QMessageBox::Yes;
  if (!agreed) return false;

  // A private folder (0700) of our own, so that nobody else can place or swap the file.
  const QString base = options.temporaryBase.isEmpty() ? QDir::tempPath() : options.temporaryBase;
  QByteArray pattern = QFile::encodeName(base + QStringLiteral("/korvan-update-XXXXXX"));
  if (!::mkdtemp(pattern.data())) {
    warnUser(parent, options, failedText.arg(tr("no private temporary folder could be made in %1").arg(base)));
    return false;
  }
  const QString folder = QFile::decodeName(pattern);
  const QString target = folder + QLatin1Char('/') + info.assetName;

  DownloadInstall::Sink sink;
  sink.parent = parent;
  sink.label = tr("Downloading %1 ...").arg(info.assetName);
  sink.userAgent = kUserAgent;
  sink.expectedSize = std::max<qint64>(info.assetSize, 0);
  sink.onProgress = options.onProgress;
  sink.shouldCancel = options.shouldCancel;
  if (options.shouldCancel && !options.onProgress) sink.onProgress = [](int, qint64, qint64) {};
  QString error;
  if (!DownloadInstall::downloadFile(QUrl(info.assetUrl), target, sink, &error)) {
    QDir(folder).removeRecursively();
    if (error != tr("the download was canceled")) warnUser(parent, options, failedText.arg(error));
    return false;
  }

  PackageCheck::Verification verification;
  verification.checksumListUrl = QUrl(info.checksumListUrl);
  verification.signatureUrl = QUrl(info.signatureUrl);
  verification.listedName = info.assetName;
  verification.userAgent = kUserAgent;
  if (!PackageCheck::verifyFile(target, verification, &error)) {
    QDir(folder).removeRecursively();
    warnUser(parent, options, failedText.arg(error));
    return false;
  }

  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);

  // The shell waits until this process has ended (its window closed), then runs the installer;
  // only an installer that ended with 0 gets the install stamp. Every path reaches the shell as
  // an argument of its own, never inside the command text.
  static const QString script = QStringLiteral(
      "trap '' HUP\n"
      "while kill -0 \"$1\" 2>/dev/null; do sleep 1; done\n"
      "\"$2\" </dev/null >/dev/null 2>&1 && printf '%s' \"$(date +%s)\" > \"$3\"\n");
  const qint64 pid = options.waitForProcess > 0 ? options.waitForProcess : QCoreApplication::applicationPid();
  const bool started = ChildProcess::startDetached(
      QStringLiteral("/bin/sh"),
      {QStringLiteral("-c"), script, QStringLiteral("korvan-update"), QString::number(pid), target, stampFilePath()},
      options.environment);
  if (!started) {
    warnUser(parent, options, tr("The installer could not be started. It is saved at %1.").arg(target));
    return false;
  }
  if (options.quit)
    options.quit();
  else
    QCoreApplication::quit();
  return true;
}

bool cleanOldVersions(QString* log) {
  QStringList roots;
  const QByteArray home = qgetenv("HOME");
  if (!home.isEmpty()) roots << QFile::decodeName(home) + QStringLiteral("/KORVAN");
  roots << QStringLiteral("/opt/KORVAN");
  return cleanOldVersions(log, roots, Application::get_original_environment());
}

bool cleanOldVersions(QString* log, const QStringList& roots, const QProcessEnvironment& environment,
                      int timeoutMs) {
  static const QRegularExpression versionFolder(QStringLiteral("^v([0-9]+)$"));
  const QString exeDir =
      QDir::cleanPath(QFileInfo(NetworkSettings::instance().runningExecutable()).absolutePath());
  // The running folder may be reached by another path than the roots' (a root or a version
  // folder that is a link), so the folders are also compared with their links resolved.
  const QString exeReal = realPath(exeDir);

  // The running version: this build's, or what its version folder's digits stand for when the
  // executable lies in a version folder whose digits are not this build's.
  const QVersionNumber build = QVersionNumber::fromString(runningVersion());
  const int parts = std::max(1, int(build.segmentCount()));
  QString buildDigits;
  for (int segment : build.segments()) buildDigits += QString::number(segment);
  QList<QVersionNumber> running{build};
  QStringList cleanRoots;
  for (const QString& root : roots) cleanRoots << QDir::cleanPath(root);
  for (const QString& root : cleanRoots) {
    const QString realRoot = realPath(root);
    QString first;
    if (isSameOrBelow(exeDir, root) && exeDir.size() > root.size())
      first = exeDir.mid(root.size() + 1).section(QLatin1Char('/'), 0, 0);
    else if (isSameOrBelow(exeReal, realRoot) && exeReal.size() > realRoot.size())
      first = exeReal.mid(realRoot.size() + 1).section(QLatin1Char('/'), 0, 0);
    else
      continue;
    const QRegularExpressionMatch match = versionFolder.match(first);
    if (match.hasMatch() && match.captured(1) != buildDigits) running = folderVersions(match.captured(1), parts);
  }

  bool purged = false;
  QStringList scanned;  // the roots' real folders: a root that links to another is that root
  for (const QString& root : cleanRoots) {
    const QDir dir(root);
    if (!dir.exists()) continue;
    const QString real = QFileInfo(root).canonicalFilePath();
    if (!real.isEmpty()) {
      if (scanned.contains(real)) continue;
      scanned << real;
    }
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      const QRegularExpressionMatch match = versionFolder.match(name);
      if (!match.hasMatch()) continue;
      const QString path = QDir::cleanPath(dir.absoluteFilePath(name));
      if (isSameOrBelow(exeDir, path) || isSameOrBelow(exeReal, realPath(path))) continue;
      if (!isOlderFolder(match.captured(1), running, parts)) continue;
      const QString tool = path + QStringLiteral("/MaintenanceTool");
      const QFileInfo toolInfo(tool);
      if (!toolInfo.isFile() || !toolInfo.isExecutable()) continue;
      const ChildProcess::Result result = ChildProcess::run(
          tool, {QStringLiteral("purge"), QStringLiteral("--confirm-command")}, environment, timeoutMs);
      if (result.timedOut) {
        if (log) *log += tr("%1 (stopped after %2 ms)\n").arg(name).arg(timeoutMs);
        continue;
      }
      const int code = result.started ? (result.crashed ? -1 : result.exitCode) : -1;
      if (log) *log += QStringLiteral("%1 (exit %2)\n").arg(name).arg(code);
      if (code == 0) purged = true;
    }
  }
  return purged;
}

}  // namespace Obj::UpdateCheck
