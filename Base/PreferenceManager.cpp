#include "PreferenceManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include "Console.h"
#include "DocumentInfo.h"

namespace Viraz {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The stored value as one text, or nothing when it is not a single value (a list of several
// items, an invalid entry).
std::optional<QString> storedText(const QVariant& stored) {
  if (stored.typeId() == QMetaType::QString) return stored.toString();
  QVariant copy = stored;
  if (!copy.isValid() || !copy.convert(QMetaType::fromType<QString>())) return std::nullopt;
  return copy.toString();
}

// A value read from the file takes the setting's type; a value that does not have the form of
// that type gives nothing, and loading leaves the default in place, so a damaged entry cannot
// turn into 0 or false.
std::optional<QString> readText(const QVariant& stored) { return storedText(stored); }

std::optional<QList<QString>> readTextList(const QVariant& stored) {
  // The settings class writes an empty list as "@Invalid()", which reads back as no value.
  if (!stored.isValid()) return QList<QString>();
  QVariant copy = stored;
  if (!copy.isValid() || !copy.convert(QMetaType::fromType<QStringList>())) return std::nullopt;
  return copy.toStringList();
}

std::optional<int> readInt(const QVariant& stored) {
  std::optional<QString> text = storedText(stored);
  bool ok = false;
  int value = text ? text->trimmed().toInt(&ok, 10) : 0;
  return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<unsigned int> readUInt(const QVariant& stored) {
  std::optional<QString> text = storedText(stored);
  bool ok = false;
  unsigned int value = text ? text->trimmed().toUInt(&ok, 10) : 0u;
  return ok ? std::optional<unsigned int>(value) : std::nullopt;
}

std::optional<double> readReal(const QVariant& stored) {
  std::optional<QString> text = storedText(stored);
  bool ok = false;
  double value = text ? text->trimmed().toDouble(&ok) : 0.0;
  return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<bool> readBool(const QVariant& stored) {
  if (stored.typeId() == QMetaType::Bool) return stored.toBool();
  std::optional<QString> text = storedText(stored);
  if (!text) return std::nullopt;
  QString t = text->trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
    return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
    return false;
  return std::nullopt;
}

// The stored value as the file gives it, for a message: a list with its items between commas.
QString shownForm(const QVariant& stored) {
  if (std::optional<QString> text = storedText(stored)) return *text;
  QVariant copy = stored;
  if (copy.convert(QMetaType::fromType<QStringList>()))
    return copy.toStringList().join(QLatin1String(", "));
  return QString();
}

// Loading writes the default over an entry that cannot be read as its setting's type: the
// entry is named with what it held, so that the change does not go unnoticed.
template <typename T>
T loadedOrDefault(const PreferenceInfo& info, const QVariant& stored, const std::optional<T>& read,
                  const T& fallback, const char* form, const QString& shownDefault) {
  if (read) return *read;
  MsgConsoleSingleton::Instance().Warning(
      "Warning: The preference %s/%s holds '%s', which is no %s: its default %s is used.\n",
      info.group, info.key, shownForm(stored).toUtf8().constData(), form,
      shownDefault.toUtf8().constData());
  return fallback;
}

// Whether a settings file may be read and written: nothing or a regular file at its path. Qt's
// settings class would replace a device or pipe there by a file (and block reading a pipe).
bool usable(const QString& file) {
  return DocumentInfo::may_replace_by_save(file.toUtf8().toStdString());
}

// The user's programs that share a preference file write it one at a time. A write reads the
// file, puts its own entries in and replaces the file by the result, so two writes at once each
// put back what the other one had just replaced, and a write whose check found the file changed
// under it put its copy from before over both: a setting that another program had written came
// back as it was, or as its default. The lock is taken on the file's folder, so that it leaves no
// file of its own; a process takes it once however deeply the steps of one write nest. A folder
// that takes no lock leaves the writes unlocked, and a program that holds the lock for long
// (stopped in the middle of a write) does not stop the others for good: after 20 s they write.
class StoreLock {
 public:
  explicit StoreLock(const std::string& file) {
    state().mutex.lock();
    if (state().depth++ > 0) return;
    const QString folder = QFileInfo(fromUtf8(file)).absolutePath();
    state().fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (state().fd < 0) return;
    // The time is taken from the clock: a signal cuts a pause short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::flock(state().fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK &&
           std::chrono::steady_clock::now() < until) {
      ::usleep(2000);
    }
  }
  ~StoreLock() {
    if (--state().depth == 0 && state().fd >= 0) {
      ::close(state().fd);
      state().fd = -1;
    }
    state().mutex.unlock();
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  struct State {
    std::recursive_mutex mutex;
    int depth = 0;
    int fd = -1;
  };
  static State& state() {
    static State s;
    return s;
  }
};

// Qt's settings class (Qt 6.4) puts a file cut short in the place of the old one when the disk
// fills up during its write: the short write goes unnoticed, the cut file is renamed over the
// old one, and the status stays NoError. So each write of the store keeps the file as it was
// under a second name (a hard link: nothing is copied) until the new file has been read back
// with every entry the settings object holds; a file that does not read back so is replaced by
// the kept one again, or removed when there was none. Where no hard link can be made, the
// write goes unchecked, as the settings class makes it.
class WriteGuard {
 public:
  WriteGuard(const QString& file, QSettings::Format format)
      : lock_(file.toUtf8().toStdString()), file_(file.toUtf8().toStdString()), format_(format) {
    const std::string kept = besideName(".kvkeep-");
    if (::link(file_.c_str(), kept.c_str()) == 0) kept_ = kept;
    existed_ = QFileInfo::exists(file);
  }
  ~WriteGuard() {
    if (!kept_.empty()) ::unlink(kept_.c_str());
  }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

  // Call once the settings object on the file has been synced. False when its file did not
  // read back whole; the file is then the one from before the write (or gone, when there was
  // none).
  bool confirm(const QSettings& written) {
    // The settings class says AccessError when it could not replace the file (a folder without
    // the right to write keeps it as it was); where no second name can be made there, reading
    // back cannot tell that the file is the old one.
    if (written.status() != QSettings::AccessError && readsBackWhole(written)) return true;
    if (!kept_.empty()) {
      // When the write failed outright, the file and the kept name are one file already: the
      // rename then leaves both names, and the destructor removes the kept one.
      std::rename(kept_.c_str(), file_.c_str());
    } else if (!existed_) {
      ::unlink(file_.c_str());
    }
    return false;
  }

 private:
  std::string besideName(const char* what) const {
    static std::atomic<unsigned> counter{0};
    return DocumentInfo::temporary_beside(
        file_, ".", what + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
  }

  // Reads the file through a name of its own: the settings class caches what it has parsed per
  // file name, and under the file's own name it would answer from that cache.
  bool readsBackWhole(const QSettings& written) const {
    struct stat now{};
    if (::stat(file_.c_str(), &now) != 0) return false;
    const std::string probe = besideName(".kvcheck-");
    if (::link(file_.c_str(), probe.c_str()) != 0) return true;  // cannot check
    struct stat linked{};
    bool whole = true;
    // Another program that has replaced the file since is none of this write's business.
    if (::lstat(probe.c_str(), &linked) == 0 && linked.st_ino == now.st_ino &&
        linked.st_dev == now.st_dev) {
      QSettings check(QString::fromUtf8(probe.data(), qsizetype(probe.size())), format_);
      const QStringList keys = written.allKeys();
      for (const QString& key : keys) {
        if (!check.contains(key) || !sameEntry(written.value(key), check.value(key))) {
          whole = false;
          break;
        }
      }
    }
    ::unlink(probe.c_str());
    return whole;
  }

  // A value as the settings object holds it and as it reads back from the text of the file
  // (a list of one item reads back as a text, an empty list as no value).
  static bool sameEntry(const QVariant& mine, const QVariant& read) {
    const bool list = mine.typeId() == QMetaType::QStringList ||
                      read.typeId() == QMetaType::QStringList || !mine.isValid() ||
                      !read.isValid();
    if (list) return mine.toStringList() == read.toStringList();
    return mine.toString() == read.toString();
  }

  StoreLock lock_;  // first: held from before the file is kept until the kept name is gone
  std::string file_;
  std::string kept_;
  QSettings::Format format_;
  bool existed_ = false;
};

// Removes a staging copy; an entry of that name that is no file is not ours to remove.
void removeStagingFile(const QString& file) {
  if (usable(file)) QFile::remove(file);
}

// Copies every entry of one settings file into another, which is replaced as a whole. Qt's
// settings class writes the target to a temporary file beside it and renames that over the
// target, so the target is either the old file or the complete copy. Going through the
// settings class (rather than copying bytes) also keeps its in-process cache of both files
// right, which every settings object on those files shares. A source that is not there (the
// staging copy is shared by the user's running programs: another one's cancel removes it) is no
// copy at all, and the target keeps its entries instead of losing them all.
bool copySettingsFile(const QString& from, const QString& to, QSettings::Format format) {
  if (!QFileInfo(from).isFile() || !usable(from) || !usable(to)) return false;
  const StoreLock lock(to.toUtf8().toStdString());
  QSettings source(from, format);
  WriteGuard guard(to, format);
  QSettings target(to, format);
  target.clear();
  const QStringList keys = source.allKeys();
  for (const QString& key : keys) target.setValue(key, source.value(key));
  target.sync();
  return guard.confirm(target) && target.status() == QSettings::NoError;
}

// While staging, the staging copy stands for the whole preference file. When it has gone
// (another program of the user ended its own staging), it is made again from the main file
// before the next write goes to it, so that the commit does not replace the main file by the
// few entries written since.
// False when the copy cannot be made (a full disk): a write to a staging file that holds only
// that entry would then take every other entry out of the main file at commit.
bool restoreStagingCopy(const QString& main, const QString& staging, QSettings::Format format) {
  if (QFileInfo::exists(staging) || !QFileInfo::exists(main)) return true;
  return copySettingsFile(main, staging, format);
}

// The first line of a preference file that the settings class cannot take as an entry, counted
// from 1, or 0 when every line is one. The class writes each entry on one line of its own: a blank
// line, a comment, "[group]" or "key=value" with its quotes closed. It skips any other line
// without a word, and a quote left open takes every line after it, up to the next quote, into
// one value, so the entries there are gone from the file once it is written back.
int firstUnreadableLine(const QByteArray& text) {
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    if (line.endsWith('\r')) line.chop(1);
    // The settings class passes over a byte order mark at the start of the file.
    if (i == 0 && line.startsWith("\xef\xbb\xbf")) line.remove(0, 3);
    line = line.trimmed();
    if (line.isEmpty() && i + 1 == lines.size()) break;  // after the last line break
    // A comment: the class skips a line of ';' to its end, and one of '#' without an entry on it,
    // as it skips blank lines.
    bool readable = line.isEmpty() || line.startsWith(';') ||
                    (line.startsWith('#') && !line.contains('=')) ||
                    (line.startsWith('[') && line.endsWith(']') && line.size() > 1);
    if (!readable && line.contains('=') && !line.contains('\0')) {
      // A backslash escapes the character after it (a quote among them); one at the end of the
      // line takes the next line into this one.
      bool quoted = false, continued = false;
      for (qsizetype k = 0; k < line.size(); ++k) {
        if (line[k] == '\\')
          continued = ++k == line.size();
        else if (line[k] == '"')
          quoted = !quoted;
      }
      readable = !quoted && !continued;
    }
    if (!readable) return int(i + 1);
  }
  return 0;
}

// Loading writes the file back with what the settings class read of it. When some of it cannot
// be read, the file as it was is kept beside it first, under its name followed by ".damaged",
// and a warning says so: the entries it held are not thrown away unseen.
void keepDamagedFile(const std::string& path) {
  QFile file(fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray text = file.readAll();
  file.close();
  const int line = firstUnreadableLine(text);
  if (line == 0) return;
  const QString copy = fromUtf8(path) + QLatin1String(".damaged");
  bool kept = false;
  if (usable(copy)) {
    const QString part = copy + QLatin1String(".part");
    QFile out(part);
    if (usable(part) && out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      kept = out.write(text) == text.size() && out.flush();
      out.close();
      kept = kept && ::rename(QFile::encodeName(part).constData(),
                              QFile::encodeName(copy).constData()) == 0;
      if (!kept) QFile::remove(part);
    }
  }
  if (kept)
    MsgConsoleSingleton::Instance().Warning(
        "Warning: Line %d of the preference file '%s' cannot be read: the entries that read are "
        "used, and the file as it was is kept as '%s'.\n",
        line, path.c_str(), copy.toUtf8().constData());
  else
    MsgConsoleSingleton::Instance().Warning(
        "Warning: Line %d of the preference file '%s' cannot be read: the entries that read are "
        "used, and the file as it was cannot be kept as '%s'.\n",
        line, path.c_str(), copy.toUtf8().constData());
}

void warnUnwritten(const std::string& file) {
  MsgConsoleSingleton::Instance().Warning("Warning: Cannot write the preference file '%s'.\n",
                                          file.c_str());
}

}  // namespace

PreferenceManager::PreferenceManager(const std::string& path, QSettings::Format format)
    : BaseManager(nullptr), _path(path), _format(format) {
  qRegisterMetaType<Viraz::KV_SETTING>("Viraz::KV_SETTING");
  loadPrefs();
}

bool PreferenceManager::init() {
  loadPrefs();
  return true;
}

void PreferenceManager::moveToolsFolder(QSettings& settings) {
  const QString home = QDir::homePath();
  const QString oldDir = home + QLatin1String("/.local/share/Korvan/3rdParty");
  const QString newDir = home + QLatin1String("/.korvan/thirdParty");
  if (!QFileInfo::exists(oldDir) || QFileInfo::exists(newDir)) return;
  QDir().mkpath(QFileInfo(newDir).absolutePath());
  if (!QDir().rename(oldDir, newDir)) return;

  WriteGuard guard(fromUtf8(_path), _format);
  const QStringList keys = settings.allKeys();
  for (const QString& key : keys) {
    std::optional<QString> text = storedText(settings.value(key));
    if (!text || !text->startsWith(oldDir, Qt::CaseInsensitive)) continue;
    // Only the folder itself or paths below it: a sibling such as ".../3rdPartyOld" stays.
    QString rest = text->mid(oldDir.size());
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/'))) continue;
    settings.setValue(key, newDir + rest);
  }
  settings.sync();
  if (!guard.confirm(settings)) warnUnwritten(_path);
}

void PreferenceManager::loadPrefs() {
  // What is read here is written back below: no other program's write may come in between.
  const StoreLock lock(_path);
  std::string reason;
  if (!DocumentInfo::may_replace_by_save(_path, &reason)) {
    // Preferences then live in memory only; the entry in the file's place stays as it is.
    MsgConsoleSingleton::Instance().Warning(
        "Warning: The preference file '%s' cannot be used (%s): preferences are not saved.\n",
        _path.c_str(), reason.c_str());
  }
  std::optional<QSettings> settings;
  if (reason.empty()) {
    if (_format == QSettings::IniFormat) keepDamagedFile(_path);
    settings.emplace(fromUtf8(_path), _format);
    moveToolsFolder(*settings);
  }

  _loading = true;
  for (const PreferenceInfo& info : preferenceTable()) {
    bool present = false;
    QVariant stored;
    if (settings) {
      settings->beginGroup(QString::fromLatin1(info.group));
      const QString key = QString::fromLatin1(info.key);
      present = settings->contains(key);
      if (present) stored = settings->value(key);
      settings->endGroup();
    }

    // An entry that is there but cannot be read as the setting's type gives the default.
    auto take = [&](const auto& read, const auto& fallback, const char* form,
                    const QString& shown) {
      return present ? loadedOrDefault(info, stored, read, fallback, form, shown) : fallback;
    };
    const PreferenceValue& def = info.defaultValue;
    switch (def.type) {
      case PreferenceType::Text: {
        const QString fallback = QString::fromUtf8(def.text);
        set(info.setting,
            take(readText(stored), fallback, "single text", QStringLiteral("'%1'").arg(fallback)),
            false);
        break;
      }
      case PreferenceType::TextList:
        set(info.setting,
            take(readTextList(stored), QList<QString>(), "list of texts",
                 QStringLiteral("(an empty list)")),
            false);
        break;
      case PreferenceType::Int: {
        const int fallback = static_cast<int>(def.number);
        set(info.setting, take(readInt(stored), fallback, "integer", QString::number(fallback)),
            false);
        break;
      }
      case PreferenceType::Bool: {
        const bool fallback = def.number != 0;
        set(info.setting,
            take(readBool(stored), fallback, "boolean",
                 fallback ? QStringLiteral("true") : QStringLiteral("false")),
            false);
        break;
      }
      case PreferenceType::UInt: {
        const unsigned int fallback = static_cast<unsigned int>(def.number);
        set(info.setting,
            take(readUInt(stored), fallback, "unsigned integer", QString::number(fallback)), false);
        break;
      }
      case PreferenceType::Real:
        set(info.setting,
            take(readReal(stored), def.real, "number", QString::number(def.real, 'g', 17)), false);
        break;
    }
  }
  _loading = false;
  // Written setting by setting, the whole file would be rewritten and flushed once per setting.
  writeKeyedSettings();
}

void PreferenceManager::writeKeyedSettings() {
  if (!usable(fromUtf8(activeFile()))) return;
  if (_staging && !restoreStagingCopy(fromUtf8(_path), stagingFilePath(), _format)) {
    warnUnwritten(activeFile());
    return;
  }
  WriteGuard guard(fromUtf8(activeFile()), _format);
  QSettings settings(fromUtf8(activeFile()), _format);
  for (const PreferenceInfo& info : preferenceTable()) {
    const int n = static_cast<int>(info.setting);
    QVariant value;
    switch (info.defaultValue.type) {
      case PreferenceType::Text: value = QVariant::fromValue(_live.texts.value(n)); break;
      case PreferenceType::TextList: value = QVariant::fromValue(_live.lists.value(n)); break;
      case PreferenceType::Int: value = QVariant::fromValue(_live.ints.value(n)); break;
      case PreferenceType::Bool: value = QVariant::fromValue(_live.bools.value(n)); break;
      case PreferenceType::UInt: value = QVariant::fromValue(_live.uints.value(n)); break;
      case PreferenceType::Real: value = QVariant::fromValue(_live.reals.value(n)); break;
    }
    settings.beginGroup(QString::fromLatin1(info.group));
    settings.setValue(QString::fromLatin1(info.key), value);
    settings.endGroup();
  }
  settings.sync();
  if (!guard.confirm(settings)) warnUnwritten(activeFile());
}

// Getters ------------------------------------------------------------------------------------

bool PreferenceManager::isOn(KV_SETTING e) const {
  return _live.bools.value(static_cast<int>(e), false);
}

int PreferenceManager::getInt(KV_SETTING e) const {
  return _live.ints.value(static_cast<int>(e), -1);
}

unsigned int PreferenceManager::getUInt(KV_SETTING e) const {
  return _live.uints.value(static_cast<int>(e), 0xFFFFFFFFu);
}

double PreferenceManager::getDouble(KV_SETTING e) const {
  return _live.reals.value(static_cast<int>(e), -1.0);
}

QString PreferenceManager::getString(KV_SETTING e) const {
  const int n = static_cast<int>(e);
  if (auto it = _live.ints.constFind(n); it != _live.ints.constEnd()) return QString::number(*it);
  if (auto it = _live.bools.constFind(n); it != _live.bools.constEnd())
    return *it ? QStringLiteral("true") : QStringLiteral("false");
  return _live.texts.value(n);
}

QList<QString> PreferenceManager::getStringList(KV_SETTING e) const {
  return _live.lists.value(static_cast<int>(e));
}

// Setters ------------------------------------------------------------------------------------

template <typename T>
void PreferenceManager::setValue(KV_SETTING e, const T& value, bool notify, PreferenceType type,
                                 QHash<int, T>& table) {
  const PreferenceInfo* info = preferenceInfo(e);
  if (!_loading && info && info->defaultValue.type == type && usable(fromUtf8(activeFile()))) {
    if (_staging && !restoreStagingCopy(fromUtf8(_path), stagingFilePath(), _format)) {
      warnUnwritten(activeFile());
    } else {
      // Written every time, equal or not; on disk once this block ends.
      WriteGuard guard(fromUtf8(activeFile()), _format);
      QSettings settings(fromUtf8(activeFile()), _format);
      settings.beginGroup(QString::fromLatin1(info->group));
      settings.setValue(QString::fromLatin1(info->key), QVariant::fromValue(value));
      settings.endGroup();
      settings.sync();
      if (!guard.confirm(settings)) warnUnwritten(activeFile());
    }
  }

  const int n = static_cast<int>(e);
  auto it = table.find(n);
  if (it == table.end()) it = table.insert(n, T{});
  if (*it != value) {  // a NaN always differs
    *it = value;
    noteChange(e, notify);
  }
}

void PreferenceManager::noteChange(KV_SETTING e, bool notify) {
  if (_staging)
    _changed.insert(static_cast<int>(e));
  else if (notify)
    Q_EMIT optionChanged(e);
}

void PreferenceManager::set(KV_SETTING e, const QString& value, bool notify) {
  setValue(e, value, notify, PreferenceType::Text, _live.texts);
}

void PreferenceManager::set(KV_SETTING e, int value, bool notify) {
  setValue(e, value, notify, PreferenceType::Int, _live.ints);
}

void PreferenceManager::set(KV_SETTING e, bool value, bool notify) {
  setValue(e, value, notify, PreferenceType::Bool, _live.bools);
}

void PreferenceManager::set(KV_SETTING e, unsigned int value, bool notify) {
  setValue(e, value, notify, PreferenceType::UInt, _live.uints);
}

void PreferenceManager::set(KV_SETTING e, double value, bool notify) {
  setValue(e, value, notify, PreferenceType::Real, _live.reals);
}

void PreferenceManager::set(KV_SETTING e, const QList<QString>& value, bool notify) {
  setValue(e, value, notify, PreferenceType::TextList, _live.lists);
}

void PreferenceManager::reset() {
  for (const PreferenceInfo& info : preferenceTable()) {
    if (info.resetKeeps) continue;
    const PreferenceValue& v = info.resetValue;
    switch (v.type) {
      case PreferenceType::Text: set(info.setting, QString::fromUtf8(v.text), false); break;
      case PreferenceType::TextList: set(info.setting, QList<QString>(), false); break;
      case PreferenceType::Int: set(info.setting, static_cast<int>(v.number), false); break;
      case PreferenceType::Bool: set(info.setting, v.number != 0, false); break;
      case PreferenceType::UInt: set(info.setting, static_cast<unsigned int>(v.number), false); break;
      case PreferenceType::Real: set(info.setting, v.real, false); break;
    }
  }
}

// Staging ------------------------------------------------------------------------------------

QString PreferenceManager::stagingFilePath() const {
  return fromUtf8(_path) + QLatin1String(".staging");
}

std::string PreferenceManager::activeFile() const {
  return _staging ? stagingFilePath().toUtf8().toStdString() : _path;
}

void PreferenceManager::getFileAndType(std::string& file, QSettings::Format& format) const {
  file = activeFile();
  format = _format;
}

void PreferenceManager::beginStaging() {
  if (_staging) return;
  _snapshot = _live;
  _changed.clear();
  const QString staging = stagingFilePath();
  std::string reason;
  if (!DocumentInfo::may_replace_by_save(staging.toUtf8().toStdString(), &reason))
    MsgConsoleSingleton::Instance().Warning(
        "Warning: The staging copy '%s' cannot be used (%s): staged preferences are not saved.\n",
        staging.toUtf8().constData(), reason.c_str());
  removeStagingFile(staging);
  copySettingsFile(fromUtf8(_path), staging, _format);
  _staging = true;
}

void PreferenceManager::commitStaging() {
  if (!_staging) return;
  _staging = false;
  const QString staging = stagingFilePath();
  if (usable(staging)) {
    QSettings settings(staging, _format);
    settings.sync();
  }
  // The main file is replaced only by a complete copy; when that cannot be written it keeps
  // its old contents.
  if (!copySettingsFile(staging, fromUtf8(_path), _format)) warnUnwritten(_path);
  removeStagingFile(staging);

  std::set<int> changed;
  changed.swap(_changed);
  for (int n : changed) Q_EMIT optionChanged(static_cast<KV_SETTING>(n));
}

void PreferenceManager::cancelStaging() {
  if (!_staging) return;
  _staging = false;
  _live = _snapshot;
  _changed.clear();
  removeStagingFile(stagingFilePath());
}

// Entries without a setting ------------------------------------------------------------------

bool PreferenceManager::getBool(const char* group, const char* key, bool defaultValue) const {
  if (!usable(fromUtf8(_path))) return defaultValue;
  QSettings settings(fromUtf8(_path), _format);
  settings.beginGroup(QString::fromUtf8(group));
  const QString k = QString::fromUtf8(key);
  return settings.contains(k) ? readBool(settings.value(k)).value_or(defaultValue) : defaultValue;
}

void PreferenceManager::setBool(const char* group, const char* key, bool value) {
  const QString g = QString::fromUtf8(group);
  const QString k = QString::fromUtf8(key);
  const StoreLock lock(_path);
  auto write = [&](const QString& file) {
    if (!usable(file)) return;
    WriteGuard guard(file, _format);
    QSettings settings(file, _format);
    settings.beginGroup(g);
    settings.setValue(k, value);
    settings.endGroup();
    settings.sync();
    if (!guard.confirm(settings)) warnUnwritten(file.toUtf8().toStdString());
  };
  write(fromUtf8(_path));
  // The staging copy replaces the main file at commit; without the value it would be lost.
  if (_staging) {
    if (restoreStagingCopy(fromUtf8(_path), stagingFilePath(), _format))
      write(stagingFilePath());
    else
      warnUnwritten(activeFile());
  }
}

int PreferenceManager::getNumSamplesByType(AntiAliasingType type) {
  switch (type) {
    case AntiAliasing_Auto: return -1;
    case AntiAliasing_MSAA2x: return 2;
    case AntiAliasing_MSAA4x: return 4;
    case AntiAliasing_MSAA8x: return 8;
    case AntiAliasing_MSAA16x: return 16;
    case AntiAliasing_None: break;
  }
  return 0;
}

}  // namespace Viraz
