/*
 * Stores step data as one heap-allocated entry per data type, each with a list of integers or
 * doubles indexed by row. SpreadsheetData owns the entries through its map and forwards row access
 * to them by type. The end-time entry sets the number of steps, and synchronize() brings the other
 * lists to that length by each entry's update rule. Several setters signal a change themselves,
 * while others leave that to a later synchronize().
 */
#include "SpreadsheetData.h"

#include <algorithm>
#include <stdexcept>

namespace Obj {

namespace {

// Shared bounds test for row access; a negative row fails, and an empty list has no valid row.
template <typename T>
bool inRange(const std::vector<T>& values, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < values.size();
}

/// The list resized to `count`: kept values first, added ones by the update rule.
template <typename T>
void resizeByRule(std::vector<T>& values, int count, eSSValueUpdateType update) {
  // Tested before the cast, which would turn a negative count into a huge size.
  if (count < 0) throw std::length_error("a step list cannot have a negative size");
  const std::size_t n = static_cast<std::size_t>(count);
  std::vector<T> resized(n, T(0));
  const std::size_t kept = std::min(values.size(), n);
  std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(kept), resized.begin());
  // Starting at 1 or later keeps resized[i - 1] valid when nothing was kept; the first element is
  // then 0. Growing {3, 5} to four gives 3, 5, 5, 5 when copying, 3, 5, 6, 7 when incrementing and
  // 3, 5, 0, 0 under another rule. An empty list grown to three by incrementing gives 0, 1, 2.
  for (std::size_t i = std::max<std::size_t>(kept, 1); i < n; ++i) {
    if (update == SSCopyPrevious) resized[i] = resized[i - 1];
    else if (update == SSIncrementPrevious) resized[i] = resized[i - 1] + T(1);
  }
  // The swap comes last, so an allocation that throws leaves the old list as it was.
  values.swap(resized);
}

}  // namespace

// --- SpreadsheetDataEntry --------------------------------------------------------------

SpreadsheetDataEntry::SpreadsheetDataEntry(eSpreadsheetDataType k, const std::string& n, bool f, bool v,
                                           eSSValueUpdateType update, double value)
    : kind(k), name(n), flag(f), updateType(update), doubles{value}, valueKind(DoubleValues),
      firstInteger(-1), firstDouble(value), visible(v) {}

SpreadsheetDataEntry::SpreadsheetDataEntry(eSpreadsheetDataType k, const std::string& n, bool f, bool v,
                                           eSSValueUpdateType update, int value)
    : kind(k), name(n), flag(f), updateType(update), integers{value}, valueKind(IntegerValues),
      firstInteger(value), visible(v) {}

// A flag lives in the integer list as 1 or 0; valueKind is what tells such an entry from one of
// plain integers.
SpreadsheetDataEntry::SpreadsheetDataEntry(eSpreadsheetDataType k, const std::string& n, bool f, bool v,
                                           eSSValueUpdateType update, bool value)
    : kind(k), name(n), flag(f), updateType(update), integers{value ? 1 : 0}, valueKind(FlagValues),
      firstInteger(value ? 1 : 0), visible(v) {}

// A row outside the list is ignored and the list does not grow; setValueCount() changes its
// length.
void SpreadsheetDataEntry::setValue(int row, int value) {
  if (inRange(integers, row)) integers[static_cast<std::size_t>(row)] = value;
}

// The conditional yields an int and so picks the integer overload; passing the bool on would call
// this method again.
void SpreadsheetDataEntry::setValue(int row, bool value) { setValue(row, value ? 1 : 0); }

// Touches the double list alone, with no conversion to or from the integers.
void SpreadsheetDataEntry::setValue(int row, double value) {
  if (inRange(doubles, row)) doubles[static_cast<std::size_t>(row)] = value;
}

// On false, out keeps the value the caller put there, so the result must be checked before out is
// used.
bool SpreadsheetDataEntry::getValue(int row, int& out) const {
  if (!inRange(integers, row)) return false;
  out = integers[static_cast<std::size_t>(row)];
  return true;
}

bool SpreadsheetDataEntry::getValue(int row, double& out) const {
  if (!inRange(doubles, row)) return false;
  out = doubles[static_cast<std::size_t>(row)];
  return true;
}

bool SpreadsheetDataEntry::getValue(int row, bool& out) const {
  if (!inRange(integers, row)) return false;
  out = integers[static_cast<std::size_t>(row)] == 1;
  return true;
}

void SpreadsheetDataEntry::setValueCount(int count) {
  if (valueKind == IntegerValues || valueKind == FlagValues) {
    resizeByRule(integers, count, updateType);
  } else if (valueKind == DoubleValues) {
    resizeByRule(doubles, count, updateType);
  } else if (count < 0) {
    throw std::length_error("a step list cannot have a negative size");
  }
}

// --- SpreadsheetData -------------------------------------------------------------------

SpreadsheetData::~SpreadsheetData() { clear(); }

// Takes ownership of the entry and keeps one per type. Pointers obtained earlier from getEntry()
// for this type dangle once the old entry is deleted.
void SpreadsheetData::replace(eSpreadsheetDataType kind, SpreadsheetDataEntry* entry) {
  auto it = entries.find(kind);
  if (it != entries.end()) {
    // Adding the pointer that is already stored must not delete it, or the map would keep a dead
    // entry.
    if (it->second != entry) delete it->second;
    it->second = entry;
  } else {
    entries.emplace(kind, entry);
  }
}

void SpreadsheetData::add(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
                          eSSValueUpdateType update, double value) {
  replace(kind, new SpreadsheetDataEntry(kind, name, flag, visible, update, value));
}

void SpreadsheetData::add(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
                          eSSValueUpdateType update, int value) {
  replace(kind, new SpreadsheetDataEntry(kind, name, flag, visible, update, value));
}

void SpreadsheetData::add(eSpreadsheetDataType kind, const std::string& name, bool flag, bool visible,
                          eSSValueUpdateType update, bool value) {
  replace(kind, new SpreadsheetDataEntry(kind, name, flag, visible, update, value));
}

// The entry must come from new, because the map deletes it later; a null pointer is ignored and
// leaves the present entry in place.
void SpreadsheetData::add(eSpreadsheetDataType kind, SpreadsheetDataEntry* entry) {
  if (entry) replace(kind, entry);
}

// The map keeps ownership: callers must not delete the result, and it is null for a type without
// an entry.
SpreadsheetDataEntry* SpreadsheetData::getEntry(eSpreadsheetDataType kind) const {
  const auto it = entries.find(kind);
  return it == entries.end() ? nullptr : it->second;
}

// False covers both a missing entry and a row outside its list.
bool SpreadsheetData::getEntryValue(eSpreadsheetDataType kind, int row, int& out) const {
  const SpreadsheetDataEntry* entry = getEntry(kind);
  return entry && entry->getValue(row, out);
}

bool SpreadsheetData::getEntryValue(eSpreadsheetDataType kind, int row, double& out) const {
  const SpreadsheetDataEntry* entry = getEntry(kind);
  return entry && entry->getValue(row, out);
}

bool SpreadsheetData::getEntryValue(eSpreadsheetDataType kind, int row, bool& out) const {
  const SpreadsheetDataEntry* entry = getEntry(kind);
  return entry && entry->getValue(row, out);
}

void SpreadsheetData::setEntryValue(eSpreadsheetDataType kind, int row, int value) {
  SpreadsheetDataEntry* entry = getEntry(kind);
  if (!entry) return;
  entry->setValue(row, value);
  // Sent whenever the entry exists, even if the row was out of range and nothing was stored.
  signalDataChanged();
}

void SpreadsheetData::setEntryValue(eSpreadsheetDataType kind, int row, double value) {
  SpreadsheetDataEntry* entry = getEntry(kind);
  if (!entry) return;
  entry->setValue(row, value);
  signalDataChanged();
}

void SpreadsheetData::setEntryValue(eSpreadsheetDataType kind, int row, bool value) {
  SpreadsheetDataEntry* entry = getEntry(kind);
  if (!entry) return;
  entry->setValue(row, value);
  signalDataChanged();
}

// Unlike setEntryValue(), this stays silent when the row is out of range or already holds the
// value, so listeners are called just for a real change.
void SpreadsheetData::setStepDataByType(eSpreadsheetDataType kind, int row, int value) {
  SpreadsheetDataEntry* entry = getEntry(kind);
  if (!entry || !inRange(entry->integers, row) || entry->integers[static_cast<std::size_t>(row)] == value) {
    return;
  }
  entry->integers[static_cast<std::size_t>(row)] = value;
  signalDataChanged();
}

// No signal is sent from here. After replacing the end times, call synchronize(SSEndTime) to adapt
// the other lists and notify listeners.
void SpreadsheetData::setEntryValues(eSpreadsheetDataType kind, const std::vector<double>& values) {
  if (SpreadsheetDataEntry* entry = getEntry(kind)) entry->setDblValues(values);
}

void SpreadsheetData::setEntryValues(eSpreadsheetDataType kind, const std::vector<int>& values) {
  if (SpreadsheetDataEntry* entry = getEntry(kind)) entry->setIntValues(values);
}

// For the end-time type, all entries are resized to the number of end times: with three of them, a
// copying entry {5} becomes 5, 5, 5, and longer lists lose their tail. Other types change no list
// and just signal.
void SpreadsheetData::synchronize(eSpreadsheetDataType kind) {
  if (kind == SSEndTime) {
    if (const SpreadsheetDataEntry* times = getEntry(SSEndTime)) {
      const int steps = static_cast<int>(times->doubles.size());
      for (auto& [entryKind, entry] : entries) entry->setValueCount(steps);
    }
  }
  // Signalled once after the loop, so listeners see lists that already have their new lengths.
  signalDataChanged();
}

// The output is cleared first, so a missing entry or one of another value kind yields an empty
// list, not stale data. The entry's own kind is tested too, because add() can file an entry under
// a type that differs from it.
void SpreadsheetData::getDataByColumn(eSpreadsheetDataType kind, std::vector<int>& out) const {
  out.clear();
  const SpreadsheetDataEntry* entry = getEntry(kind);
  if (entry && entry->kind == kind && entry->valueKind == SpreadsheetDataEntry::IntegerValues) {
    out = entry->integers;
  }
}

void SpreadsheetData::getDataByColumn(eSpreadsheetDataType kind, std::vector<double>& out) const {
  out.clear();
  const SpreadsheetDataEntry* entry = getEntry(kind);
  if (entry && entry->kind == kind && entry->valueKind == SpreadsheetDataEntry::DoubleValues) {
    out = entry->doubles;
  }
}

void SpreadsheetData::getDataByColumn(eSpreadsheetDataType kind, std::vector<bool>& out) const {
  out.clear();
  const SpreadsheetDataEntry* entry = getEntry(kind);
  if (entry && entry->kind == kind && entry->valueKind == SpreadsheetDataEntry::FlagValues) {
    // Converted one by one because the flags are held as integers.
    for (int value : entry->integers) out.push_back(value != 0);
  }
}

void SpreadsheetData::setEntryVisibility(eSpreadsheetDataType kind, bool visible) {
  if (SpreadsheetDataEntry* entry = getEntry(kind)) entry->visible = visible;
}

// Reaches the entries present now; ones added later bring their own visibility. No signal is sent.
void SpreadsheetData::setVisibility(bool visible) {
  for (auto& [kind, entry] : entries) entry->visible = visible;
}

// Returns the number of end times, that is the steps, not the number of entries; 0 without an
// end-time entry.
int SpreadsheetData::getColumnCount() const {
  const SpreadsheetDataEntry* times = getEntry(SSEndTime);
  return times ? static_cast<int>(times->doubles.size()) : 0;
}

// The map is emptied right after the deletes so that no dead pointer stays in it; a second call,
// such as the destructor's, then finds nothing to delete.
void SpreadsheetData::clear() {
  for (auto& [kind, entry] : entries) delete entry;
  entries.clear();
}

void SpreadsheetData::save(Hdf5FileWriter&, const std::string&) {}

void SpreadsheetData::resume(Hdf5FileReader&, const std::string&) {}

}  // namespace Obj
