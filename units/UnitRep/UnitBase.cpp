/*
 * Gives the neutral answers that unit classes override, plus the list handling they share. The
 * shared state is m_units: the index lookups read it, and getUnitList walks it through the virtual
 * getUnitSymbol, so the order comes from the list and the texts from the derived class. Two
 * functions hand out raw memory that the caller must release.
 */
#include "UnitBase.h"

#include <cstring>
#include <limits>
#include <new>

namespace kvUnit::Utilities {

UnitBase::~UnitBase() = default;

UnitType UnitBase::getUnitTypeBySystemType(const UnitSystemsDS&) { return UNIT_NONE; }
QString UnitBase::getUnitSymbol(UnitType) { return QString(); }
double UnitBase::convertByUnit(double, UnitType, UnitType) { return 0.0; }
double UnitBase::convertByUnit(double, int, int) { return 0.0; }
// Leaves the result vector as it was, so earlier contents remain in it.
void UnitBase::convertByUnit(UnitType, UnitType, const std::vector<double>&, std::vector<double>&) {}
void UnitBase::convertByUnit(int, int, const std::vector<double>&, std::vector<double>&) {}
void UnitBase::getUnitsForXml(UnitType, std::vector<std::string>&, std::vector<int>&) {}
UnitType UnitBase::getUnitTypeByXmlName(const QString&) { return UNIT_NONE; }

std::string UnitBase::fileText(const std::vector<std::string>& names,
                               const std::vector<int>& powers) {
  if (names.size() != powers.size()) return std::string();
  if (names.empty()) return "-";
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) text += '_';
    text += names[i];
    if (powers[i] != 1) text += '^' + std::to_string(powers[i]);
  }
  return text;
}

void UnitBase::setUnitTypes(const std::vector<UnitType>& units) {
  if (&units != &m_units) m_units = units;
}

// A unit outside the list also gives 0, the index of the first entry; passing the result to
// GetTypeByIndex and comparing tells the two apart.
int UnitBase::GetEnumIndex(UnitType unit) const {
  for (std::size_t i = 0; i < m_units.size(); ++i)
    if (m_units[i] == unit) return static_cast<int>(i);
  return 0;
}

UnitType UnitBase::GetTypeByIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_units.size()) return UNIT_NONE;
  return m_units[static_cast<std::size_t>(index)];
}

QString UnitBase::getUnitSymbolBySystem(const UnitSystemsDS& systems) {
  return getUnitSymbol(getUnitTypeBySystemType(systems));
}

QStringList UnitBase::getUnitList() {
  QStringList list;
  for (UnitType unit : m_units) list.append(getUnitSymbol(unit));
  return list;
}

std::vector<const char*> UnitBase::getUnitEnums() {
  std::vector<const char*> out;
  const QStringList list = getUnitList();
  // Room for the closing null is reserved too, so no push_back below has to reallocate.
  out.reserve(static_cast<std::size_t>(list.size()) + 1);
  for (const QString& text : list) {
    const QByteArray bytes = text.toUtf8();
    // Sized by UTF-8 bytes, not characters: "µs" needs 3 bytes plus the terminator, which
    // QByteArray keeps behind its data.
    char* copy = new char[static_cast<std::size_t>(bytes.size()) + 1];
    std::memcpy(copy, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    out.push_back(copy);
  }
  out.push_back(nullptr);
  return out;
}

const char** UnitBase::AllocateAndDeepCopy(const char** strings, int count) {
  // Tested before the cast to size_t, which would turn a negative count into a huge one.
  if (count < 0 ||
      static_cast<unsigned long long>(count) >
          static_cast<unsigned long long>(std::numeric_limits<long long>::max()) / sizeof(char*))
    throw std::bad_array_new_length();
  const char** out = new const char*[static_cast<std::size_t>(count)];
  int done = 0;
  try {
    for (; done < count; ++done) {
      const std::size_t n = std::strlen(strings[done]) + 1;
      char* copy = new char[n];
      std::memcpy(copy, strings[done], n);
      out[done] = copy;
    }
  } catch (...) {
    // Only the first `done` entries have been set; the rest are uninitialised and must not be
    // deleted.
    DeallocateArr2(out, done);
    throw;
  }
  return out;
}

void UnitBase::DeallocateArr2(const char** strings, int count) {
  for (int i = 0; i < count; ++i) delete[] strings[i];
  delete[] strings;
}

}  // namespace kvUnit::Utilities
