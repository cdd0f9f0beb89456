#pragma once

#include <set>
#include <string>

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSettings>
#include <QString>

#include "BaseManager.h"
#include "PreferenceKeys.h"

namespace Viraz {

/// The user preferences of the whole system, one store per process. Every keyed setting is
/// kept in memory and written through to one settings file (Qt's INI format).
///
/// Staging lets a preferences dialog work on a copy of the file ("<path>.staging"): while
/// staging, writes go to the copy and no change is signalled; committing replaces the file
/// with the copy and signals every setting that changed; cancelling drops the copy and brings
/// back the values from before staging began.
class PreferenceManager : public BaseManager {
  Q_OBJECT

 public:
  PreferenceManager(const std::string& path, QSettings::Format format);

  /// Loads every setting again from the main file.
  bool init() override;
  void loadPrefs();

  bool isOn(KV_SETTING e) const;                   // false when unknown
  int getInt(KV_SETTING e) const;                  // -1 when unknown
  unsigned int getUInt(KV_SETTING e) const;        // 0xFFFFFFFF when unknown
  double getDouble(KV_SETTING e) const;            // -1.0 when unknown
  /// The integer, boolean or text value as text, in that order of lookup; empty when none.
  QString getString(KV_SETTING e) const;
  QList<QString> getStringList(KV_SETTING e) const;  // empty when unknown

  /// Writes the value to the active file when the setting has a key of this type, keeps it
  /// in memory, and signals a change when `notify` is set (outside staging) and the value
  /// differs from the one held.
  void set(KV_SETTING e, const QString& value, bool notify = false);
  void set(KV_SETTING e, int value, bool notify = false);
  void set(KV_SETTING e, bool value, bool notify = false);
  void set(KV_SETTING e, unsigned int value, bool notify = false);
  void set(KV_SETTING e, double value, bool notify = false);
  void set(KV_SETTING e, const QList<QString>& value, bool notify = false);
  /// Keeps string literals away from the bool overload.
  void set(KV_SETTING e, const char* value, bool notify = false) {
    set(e, QString::fromUtf8(value), notify);
  }

  void turnOn(KV_SETTING e) { set(e, true, false); }
  void turnOff(KV_SETTING e) { set(e, false, false); }
  /// Every keyed setting back to its reset value, without signals.
  void reset();

  void beginStaging();
  void commitStaging();
  void cancelStaging();

  QString stagingFilePath() const;
  /// The staging file while staging, else the main file.
  std::string activeFile() const;
  void getFileAndType(std::string& file, QSettings::Format& format) const;

  /// State without a setting of its own (tool-bar visibility and the like), kept in the main
  /// file under group/key.
  bool getBool(const char* group, const char* key, bool defaultValue) const;
  void setBool(const char* group, const char* key, bool value);

  /// Multisampling samples for an anti-aliasing choice: -1 automatic, 0 none.
  static int getNumSamplesByType(AntiAliasingType type);
  static int getNumSamplesByType(int type) {
    return getNumSamplesByType(static_cast<AntiAliasingType>(type));
  }

  void NotifyAll() {}

 Q_SIGNALS:
  void optionChanged(Viraz::KV_SETTING e);

 private:
  struct Tables {
    QHash<int, QString> texts;
    QHash<int, QList<QString>> lists;
    QHash<int, int> ints;
    QHash<int, bool> bools;
    QHash<int, unsigned int> uints;
    QHash<int, double> reals;
  };

  template <typename T>
  void setValue(KV_SETTING e, const T& value, bool notify, PreferenceType type,
                QHash<int, T>& table);
  void moveToolsFolder(QSettings& settings);
  void noteChange(KV_SETTING e, bool notify);
  /// Writes every keyed setting as held in memory to the active file, in one write.
  void writeKeyedSettings();

  bool _staging = false;
  /// While loading, `set` keeps the values in memory; loading then writes them all at once.
  bool _loading = false;
  Tables _snapshot;
  std::set<int> _changed;
  Tables _live;
  std::string _path;
  QSettings::Format _format;
};

}  // namespace Viraz

Q_DECLARE_METATYPE(Viraz::KV_SETTING)
