#include "TableUnit.h"

#include <cmath>
#include <sstream>

namespace kvUnit::Utilities {

namespace {
std::vector<UnitType> toUnitTypes(const std::vector<int>& list) {
  std::vector<UnitType> out;
  out.reserve(list.size());
  for (int u : list) out.push_back(UnitType(u));
  return out;
}
}  // namespace

TableUnit::TableUnit(const UnitClassTable& table) : m_table(table) {
  m_units = toUnitTypes(table.list);
}

TableUnit::TableUnit(const UnitClassTable& table, const std::vector<UnitType>& units)
    : m_table(table) {
  m_units = units;
}

const UnitRow* TableUnit::row(UnitType unit) const {
  for (const UnitRow& r : m_table.rows)
    if (r.unit == unit) return &r;
  return nullptr;
}

bool TableUnit::converts(UnitType unit) const {
  if (m_table.base == UnitClassTable::kNoBase) return false;
  if (unit == m_table.base) return true;
  const UnitRow* r = row(unit);
  return r && r->toBase.converts() && r->fromBase.converts();
}

UnitType TableUnit::getUnitTypeBySystemType(const UnitSystemsDS& systems) {
  const int s = systems.system;
  if (s < 1 || s > 17) return UNIT_NONE;
  return UnitType(m_table.defaults[static_cast<std::size_t>(s - 1)]);
}

QString TableUnit::getUnitSymbol(UnitType unit) {
  const UnitRow* r = row(unit);
  if (!r || !r->symbol) return QStringLiteral("Unknown Unit");
  return QString::fromUtf8(r->symbol);
}

double TableUnit::convertMetric(double value, UnitType unit, bool toBase) {
  if (m_table.base != UnitClassTable::kNoBase && unit == m_table.base) return value;
  const UnitRow* r = row(unit);
  if (!r || !r->toBase.converts() || !r->fromBase.converts()) return dInvalidValue;
  return toBase ? r->toBase.apply(value) : r->fromBase.apply(value);
}

double TableUnit::refuseOverflow(double value, double converted) {
  return std::isfinite(value) && !std::isfinite(converted) ? dInvalidValue : converted;
}

double TableUnit::convertByUnit(double value, UnitType from, UnitType to) {
  return convertInRange(value, from, to, true);
}

double TableUnit::convertInRange(double value, UnitType from, UnitType to, bool proportional) {
  return keepInRange(
      value, [&](double v) { return convertThroughBase(v, from, to); }, proportional);
}

double TableUnit::keepInRangeBy(double value, double (*call)(const void*, double),
                                const void* context, bool proportional) {
  const auto convert = [call, context](double v) { return call(context, v); };
  // A scale by a power of two changes no digit of a product: a conversion taken at a scale
  // where its way stays inside the range of a double, and scaled back, gives the bits that the
  // arithmetic would give without that limit.
  constexpr int kScale = 256;
  const double converted = convert(value);
  if (std::isfinite(value) && converted != dInvalidValue && !std::isfinite(converted)) {
    // The way through the base unit, or a chain of factors, can leave the range of a double
    // where the result does not (1e308 km is 6.2e307 mile, but 1e311 m on the way): convert
    // the value scaled down and scale the result back up, which overflows only when the
    // result itself does.
    const double scaled = convert(std::ldexp(value, -kScale));
    if (scaled != dInvalidValue && std::isfinite(scaled))
      return refuseOverflow(value, std::ldexp(scaled, kScale));
  } else if (proportional && converted != dInvalidValue && value != 0.0 &&
             std::fabs(value) < std::ldexp(1.0, -2 * kScale)) {
    // The same below the range: 1e-307 cF is 1e-297 pF, but 1e-309 F on the way, a subnormal
    // number with only a few digits left. No factor chain comes near 2^256, so a value below
    // 2^-512 scaled up by 2^256 takes its way among normal numbers.
    const double scaled = convert(std::ldexp(value, kScale));
    if (scaled != dInvalidValue && std::isfinite(scaled)) return std::ldexp(scaled, -kScale);
  }
  return refuseOverflow(value, converted);
}

double TableUnit::convertThroughBase(double value, UnitType from, UnitType to) {
  if (value == dInvalidValue) return dInvalidValue;
  if (m_table.base == UnitClassTable::kNoBase) return dInvalidValue;
  if (from == m_table.base) return converts(to) ? convertMetric(value, to, false) : dInvalidValue;
  if (to == m_table.base) return convertMetric(value, from, true);
  if (!converts(from) || !converts(to)) return dInvalidValue;
  return convertMetric(convertMetric(value, from, true), to, false);
}

double TableUnit::convertByUnit(double value, int fromIndex, int toIndex) {
  const int n = static_cast<int>(m_units.size());
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= n || toIndex >= n) return 0.0;
  return convertByUnit(value, m_units[static_cast<std::size_t>(fromIndex)],
                       m_units[static_cast<std::size_t>(toIndex)]);
}

void TableUnit::convertByUnit(UnitType from, UnitType to, const std::vector<double>& values,
                              std::vector<double>& result) {
  result.clear();
  for (double v : values) result.push_back(convertByUnit(v, from, to));
}

void TableUnit::convertByUnit(int fromIndex, int toIndex, const std::vector<double>& values,
                              std::vector<double>& result) {
  result.clear();
  for (double v : values) result.push_back(convertByUnit(v, fromIndex, toIndex));
}

void TableUnit::getUnitsForXml(UnitType unit, std::vector<std::string>& names,
                               std::vector<int>& powers) {
  const UnitRow* r = row(unit);
  if (!r || !r->decomposition) return;
  std::vector<std::string> n;
  std::vector<int> p;
  std::istringstream in(r->decomposition);
  std::string factor;
  while (in >> factor) {
    const auto caret = factor.rfind('^');
    if (caret == std::string::npos) {
      n.push_back(factor);
      p.push_back(1);
    } else {
      n.push_back(factor.substr(0, caret));
      p.push_back(std::stoi(factor.substr(caret + 1)));
    }
  }
  names = std::move(n);
  powers = std::move(p);
}

UnitType TableUnit::getUnitTypeByXmlName(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  if (!m_table.xmlOrder.empty()) {
    for (const auto& [text, unit] : m_table.xmlOrder)
      if (utf8 == text) return UnitType(unit);
  } else {
    for (const UnitRow& r : m_table.rows)
      if (r.xmlName && utf8 == r.xmlName) return UnitType(r.unit);
  }
  // Files hold a unit as its joined components (the units hub writes them so), which for some
  // units differ from their XML name: such a text finds its unit too, after every XML name.
  const std::string text = utf8.toStdString();
  for (const UnitRow& r : m_table.rows) {
    if (!r.decomposition || !*r.decomposition) continue;
    std::vector<std::string> names;
    std::vector<int> powers;
    getUnitsForXml(UnitType(r.unit), names, powers);
    if (!names.empty() && fileText(names, powers) == text) return UnitType(r.unit);
  }
  return UNIT_NONE;
}

}  // namespace kvUnit::Utilities
