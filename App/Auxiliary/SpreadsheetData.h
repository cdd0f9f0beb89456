#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/signals2/signal.hpp>

class Hdf5FileReader;
class Hdf5FileWriter;

namespace Obj {

/// The identity of a step-table entry.
enum eSpreadsheetDataType : std::int32_t {
  SSCurrentStep = 1,
  SSEndTime = 3,  // its number of values is the table's number of steps
  SSSubsteps = 4,
  SSRelativeTolerance = 5,
  SSAbsoluteTolerance = 6,
  SSMaximumIterations = 7,
  SSAutoTimeStepping = 8,
  SSTimeStep = 9,
  SSNumberOfModes = 10,
  SSLancosTolerance = 11,
  SSLancosIterations = 12,
  SSStartMode = 13,
  SSEndMode = 14,
  SSDefinedBy = 15,
  SSStepOption = 17,
  SSStudyType = 18
};

/// How an entry fills the steps it gains: repeat the previous value, or add one to it.
enum eSSValueUpdateType : std::int32_t { SSCopyPrevious = 0, SSIncrementPrevious = 1 };

struct SpreadsheetHash {
  std::size_t operator()(eSpreadsheetDataType kind) const {
    return std::hash<std::int32_t>()(static_cast<std::int32_t>(kind));
  }
};

/// One row of the step table: one value per step, integers (flags as 0 or 1) or doubles.
class SpreadsheetDataEntry {
 public:
  /// The kinds of values.
  enum ValueKind : std::int32_t { NoValues = 0, IntegerValues = 1, DoubleValues = 2, FlagValues = 4 };

  SpreadsheetDataEntry() = default;
  SpreadsheetDataEntry(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
                       eSSValueUpdateType update, double value);
  SpreadsheetDataEntry(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
                       eSSValueUpdateType update, int value);
  SpreadsheetDataEntry(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
                       eSSValueUpdateType update, bool value);

  // Out of range: nothing changes (setters), false with `out` untouched (getters).
  void setValue(int row, int value);
  void setValue(int row, bool value);
  void setValue(int row, double value);
  bool getValue(int row, int& out) const;
  bool getValue(int row, double& out) const;
  /// True exactly when the integer is 1.
  bool getValue(int row, bool& out) const;

  const std::vector<int>& getIntValues() const { return integers; }
  const std::vector<double>& getDblValues() const { return doubles; }
  void setIntValues(const std::vector<int>& values) { integers = values; }
  void setDblValues(const std::vector<double>& values) { doubles = values; }

  /// Resizes the entry's values to `count` steps, filling added steps by the update rule;
  /// std::length_error for a negative count.
  void setValueCount(int count);

  eSpreadsheetDataType kind = static_cast<eSpreadsheetDataType>(0);
  std::string name = "Unnamed";
  bool flag = false;
  eSSValueUpdateType updateType = SSCopyPrevious;
  std::vector<int> integers;
  std::vector<double> doubles;
  ValueKind valueKind = NoValues;
  int firstInteger = 0;
  double firstDouble = 0.0;
  bool visible = false;
};

/// The step table of a study: at most one entry per kind, owned by the table. The end-time
/// entry fixes the number of steps; synchronize brings every entry to it. Listeners of
/// signalDataChanged learn about value changes. The table stores nothing itself: its owner
/// saves it.
class SpreadsheetData {
 public:
  using EntryMap = std::unordered_map<eSpreadsheetDataType, SpreadsheetDataEntry*, SpreadsheetHash>;

  SpreadsheetData() = default;
  ~SpreadsheetData();
  SpreadsheetData(const SpreadsheetData&) = delete;
  SpreadsheetData& operator=(const SpreadsheetData&) = delete;

  /// A new entry in place of the kind's entry (deleted).
  void add(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
           eSSValueUpdateType update, double value);
  void add(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
           eSSValueUpdateType update, int value);
  void add(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
           eSSValueUpdateType update, bool value);
  /// Takes ownership of `entry` (null: nothing) in place of the kind's entry.
  void add(eSpreadsheetDataType kind, SpreadsheetDataEntry* entry);
  SpreadsheetDataEntry* getEntry(eSpreadsheetDataType kind) const;

  bool getEntryValue(eSpreadsheetDataType kind, int row, int& out) const;
  bool getEntryValue(eSpreadsheetDataType kind, int row, double& out) const;
  bool getEntryValue(eSpreadsheetDataType kind, int row, bool& out) const;
  /// Nothing without an entry; otherwise the entry's setValue and then the signal.
  void setEntryValue(eSpreadsheetDataType kind, int row, int value);
  void setEntryValue(eSpreadsheetDataType kind, int row, double value);
  void setEntryValue(eSpreadsheetDataType kind, int row, bool value);
  /// Sets one integer and emits, only when it changes.
  void setStepDataByType(eSpreadsheetDataType kind, int row, int value);
  /// Replaces the entry's doubles or integers; silent.
  void setEntryValues(eSpreadsheetDataType kind, const std::vector<double>& values);
  void setEntryValues(eSpreadsheetDataType kind, const std::vector<int>& values);
  /// For the end-time kind, every entry takes its number of steps; emits in every case.
  void synchronize(eSpreadsheetDataType kind);
  /// `out` is emptied, then filled from an entry of that kind holding values of the matching
  /// kind (a flag is true when its integer is not 0).
  void getDataByColumn(eSpreadsheetDataType kind, std::vector<int>& out) const;
  void getDataByColumn(eSpreadsheetDataType kind, std::vector<double>& out) const;
  void getDataByColumn(eSpreadsheetDataType kind, std::vector<bool>& out) const;
  void setEntryVisibility(eSpreadsheetDataType kind, bool visible);
  void setVisibility(bool visible);
  int getRowCount() const { return static_cast<int>(entries.size()); }
  /// The number of end times; 0 without an end-time entry.
  int getColumnCount() const;
  void clear();

  void save(Hdf5FileWriter& writer, const std::string& path);
  void resume(Hdf5FileReader& reader, const std::string& path);

  boost::signals2::signal<void()> signalDataChanged;
  EntryMap entries;
  int mode = 1;

 private:
  void replace(eSpreadsheetDataType kind, SpreadsheetDataEntry* entry);
};

}  // namespace Obj
