#pragma once

// Table-driven unit classes. Almost every unit class is nothing but data: its base unit, one row
// per unit (symbol, XML name, the two factor chains, the decomposition), its unit list and its
// default unit per unit system. TableUnit implements the common conversion and naming rules on
// such a table once; a unit class derives from it, hands it its table and, where the quantity
// has a rule of its own, overrides the operation concerned.
//
// How to write a unit class (see Acceleration.h/.cpp for a complete one):
//   - Header: `class Acceleration : public TableUnit` with a default constructor (and, where the
//     class has one, a constructor taking a unit list), plus one KV_UNIT_CONVERTER(name, unit)
//     line per named per-unit conversion function.
//   - Source: a function returning a static `UnitClassTable` and the constructors passing it on.
//   - Factors: `{0.0254}` for one factor, `{dPiPer180, dPer3600}` for a product applied left to
//     right (value * a, then * b), so that results keep the bits of the stored sequence.
//     `Factor::none()` (or leaving the factor out) marks a unit that is named but not converted.
//   - Decompositions: "m^1 s^-2": names with their powers, separated by blanks.
//   - XML names are compared in row order unless `xmlOrder` lists the accepted texts and the units
//     they yield (extra accepted texts go there too). After them, a unit's joined components (the
//     text files hold for it, UnitBase::fileText) find it as well.
//
// The conversions keep the unit-class contract that callers constructing classes directly rely
// on: a unit converted into itself makes the round trip through the base (both stored factors),
// and the vector forms empty their output before reading the input. The units hub, through which
// the rest of the system converts, gives a value in its own unit back unchanged and copes with
// one vector passed as input and output.

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "UnitBase.h"

namespace kvUnit::Utilities {

/// A factor written as a product of up to four stored constants, applied one after another.
class Factor {
 public:
  constexpr Factor() = default;
  constexpr Factor(double a) : m_f{a, 0, 0, 0}, m_n(1) {}
  constexpr Factor(std::initializer_list<double> chain) {
    // A longer chain would silently lose factors: refuse it.
    if (chain.size() > m_f.size()) throw std::length_error("unit factor chain too long");
    for (double f : chain) m_f[static_cast<std::size_t>(m_n++)] = f;
  }
  static constexpr Factor none() { return Factor(); }

  constexpr bool converts() const { return m_n > 0; }
  constexpr double apply(double value) const {
    for (int i = 0; i < m_n; ++i) value *= m_f[static_cast<std::size_t>(i)];
    return value;
  }

 private:
  std::array<double, 4> m_f{};
  int m_n = 0;
};

/// One unit of a class. Null texts mean "none" (a unit without a symbol answers "Unknown Unit").
struct UnitRow {
  int unit = 0;
  const char* symbol = nullptr;
  const char* xmlName = nullptr;
  Factor toBase;
  Factor fromBase;
  const char* decomposition = nullptr;
};

struct UnitClassTable {
  /// The base unit; kNoBase for a class that converts nothing.
  static constexpr int kNoBase = -1;
  int base = kNoBase;
  std::vector<UnitRow> rows;
  /// The unit list, in index order.
  std::vector<int> list;
  /// Default unit for unit systems 1 to 17 (0 where a system has none).
  std::array<int, 17> defaults{};
  /// Accepted XML texts in comparison order; empty means the rows' XML names in row order.
  std::vector<std::pair<const char*, int>> xmlOrder;
};

class TableUnit : public UnitBase {
 public:
  UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems) override;
  QString getUnitSymbol(UnitType unit) override;
  double convertByUnit(double value, UnitType from, UnitType to) override;
  double convertByUnit(double value, int fromIndex, int toIndex) override;
  void convertByUnit(UnitType from, UnitType to, const std::vector<double>& values,
                     std::vector<double>& result) override;
  void convertByUnit(int fromIndex, int toIndex, const std::vector<double>& values,
                     std::vector<double>& result) override;
  void getUnitsForXml(UnitType unit, std::vector<std::string>& names,
                      std::vector<int>& powers) override;
  UnitType getUnitTypeByXmlName(const QString& name) override;

  /// Conversion between the base unit and one unit: the value unchanged for the base unit, the
  /// unit's factor chain for a converted unit, the unset value for anything else.
  virtual double convertMetric(double value, UnitType unit, bool toBase);

  /// True when convertMetric knows the unit (the base unit included).
  bool converts(UnitType unit) const;

  /// The converted value, or the unset value when a finite value came out as no finite number
  /// (beyond the range of a double in the target unit): a value too large for its new unit is
  /// refused rather than handed on as an infinity. Non-finite input passes through unchanged.
  static double refuseOverflow(double value, double converted);
  /// `convert` of the value, refused as refuseOverflow does; a finite value whose conversion
  /// passes beyond the range of a double only on the way (through the base unit or a chain of
  /// factors) is given its result all the same, to the bit that the arithmetic would give
  /// without that limit. The scale is exact for conversions that multiply; one with an offset
  /// (the temperatures) only leaves the range where its result does too, and stays refused.
  /// With `proportional` (the conversion multiplies, without an offset) a value so small that
  /// the way may pass below the normal range of a double, where digits are lost, is converted
  /// at a larger scale as well, so that it keeps the digits its result can hold.
  /// The conversion is called in place, without a std::function, whose copy of a lambda with
  /// more than two captures would cost a heap allocation on every conversion.
  template <class Convert>
  static double keepInRange(double value, const Convert& convert, bool proportional = true) {
    return keepInRangeBy(
        value, [](const void* c, double v) { return (*static_cast<const Convert*>(c))(v); },
        &convert, proportional);
  }
  UnitType baseUnit() const { return UnitType(m_table.base); }
  const UnitClassTable& table() const { return m_table; }

 protected:
  explicit TableUnit(const UnitClassTable& table);
  TableUnit(const UnitClassTable& table, const std::vector<UnitType>& units);

  const UnitRow* row(UnitType unit) const;
  /// convertByUnit through the base unit, kept in range (keepInRange); `proportional` is false
  /// for a class whose units differ by an offset.
  double convertInRange(double value, UnitType from, UnitType to, bool proportional);

 private:
  double convertThroughBase(double value, UnitType from, UnitType to);
  static double keepInRangeBy(double value, double (*convert)(const void*, double),
                              const void* context, bool proportional);

  const UnitClassTable& m_table;
};

}  // namespace kvUnit::Utilities

/// Declares a per-unit conversion function `name(value, toBase)`: with toBase true the value is
/// taken to the base unit, otherwise from the base unit into `unit`.
#define KV_UNIT_CONVERTER(name, unit)                              \
  double name(double value, bool toBase = false) {                 \
    return convertMetric(value, ::kvUnit::UnitType(unit), toBase); \
  }
