#include "MatPropIsotropicExpansion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DeckUnits.h"
#include "MyMaterial.h"
#include "PerTemperature.h"
#include "Temperature.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

constexpr kvUnit::kvQuantity qTemperature = kvUnit::kvQuantity(8), qExpansivity = kvUnit::kvQuantity(165),
                             qExpansion = kvUnit::kvQuantity(262), qReference = kvUnit::kvQuantity(448);
constexpr MatPropertyType subParameter = MatPropertyType(2001);

kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }

kvUnit::Utilities::UnitBase* perTemperature() { return new kvUnit::Utilities::PerTemperature; }

struct Values {
  bool ok = false;
  SeparatorVariantType cell{};
  double value = 0;
  std::vector<double> t, v;
};

Values query(MyMaterialProperty& p, const char* name) {
  Values q;
  q.ok = p.getPropertyValueByName(name, q.cell, q.value, q.t, q.v);
  return q;
}

/// A table of one row as the constant it is, for a curve, which takes two points.
void oneRowAsConstant(Values& q) {
  if (q.cell != Table || q.t.size() != 1 || q.v.size() != 1 || !ScalarProperty::usable(q.t.front())) return;
  q.cell = Float;
  q.value = q.v.front();
}

bool listedTemperature(kvUnit::Utilities::Temperature* unitClass, kvUnit::UnitType unit) {
  if (!unitClass || unit == kvUnit::UNIT_NONE) return false;
  for (kvUnit::UnitType u : unitClass->getUnitTypes())
    if (u == unit) return true;
  return false;
}

/// The table's value at x: linear between its rows, the first and the last row's held beyond them.
double heldTableValue(const std::vector<double>& t, const std::vector<double>& v, double x) {
  if (x <= t.front()) return v.front();
  if (x >= t.back()) return v.back();
  for (std::size_t i = 1; i < t.size(); ++i)
    if (x <= t[i]) return v[i - 1] + (v[i] - v[i - 1]) * (x - t[i - 1]) / (t[i] - t[i - 1]);
  return v.back();
}

/// Rows past the ends of a table whose coefficient is held beyond them, reaching `low` and `high`
/// (NaN: no further than the table). Past an end the strain from the reference runs on a straight
/// line at the held coefficient `held`, and its secant about the reference, alpha_s = held + K / x
/// with x = |T - reference| and K = x0 (alpha_s(T_end) - held), x0 the end's x, is a straight line
/// only where K is 0: read linearly between rows at x and q x it gives a strain off by at most
/// |K| (q - 1)^2 / (4 q), which each step keeps within 2e-5 of the strain there, about
/// max(|alpha_s|, |held|) x. The rows carry the held coefficient; the secant rows are worked out
/// from them as from the table's.
void extendHeldRows(std::vector<double>& rowsT, std::vector<double>& rowsV, double reference, double low,
                    double high, double secantFirst, double secantLast) {
  if (rowsT.empty()) return;
  auto side = [&](double end, double held, double secantEnd, double far, int sense) {
    std::vector<double> out;
    const double resolution = 1e-6 * std::max(1.0, std::abs(end));
    if (!(sense * (far - end) > resolution)) return out;
    const double x0 = sense * (end - reference), x1 = sense * (far - reference);
    const double scale = std::max(std::abs(secantEnd), std::abs(held)), K = std::abs(x0 * (secantEnd - held));
    if (x0 > 0 && K > 1e-12 * scale * x0) {
      // A reference a hair from the end bends the secant within that hair alone, where the
      // strain is off by no more than K: the steps start no closer than the deck's numbers tell
      // apart, and each is at least 0.6 % of x (K is at most 2 scale x0).
      double x = std::max(x0, resolution);
      while (x < x1 && out.size() < 2000) {
        const double rho = 8e-5 * scale * x / K;
        const double q = 1.0 + 0.5 * (rho + std::sqrt(rho * (rho + 4.0)));
        x = x * q < x1 * (1.0 - 1e-9) ? x * q : x1;
        out.push_back(x == x1 ? far : reference + sense * x);
      }
    }
    if (out.empty() || out.back() != far) out.push_back(far);
    return out;
  };
  const double firstT = rowsT.front(), lastT = rowsT.back(), firstV = rowsV.front(), lastV = rowsV.back();
  const std::vector<double> below = side(firstT, firstV, secantFirst, low, -1),
                            above = side(lastT, lastV, secantLast, high, 1);
  rowsT.insert(rowsT.begin(), below.rbegin(), below.rend());
  rowsV.insert(rowsV.begin(), below.size(), firstV);
  rowsT.insert(rowsT.end(), above.begin(), above.end());
  rowsV.insert(rowsV.end(), above.size(), lastV);
}

/// The span the rows must reach: the case's temperatures and the reference about which they go out.
void reach(double reference, double& low, double& high) {
  if (std::isfinite(low)) low = std::min(low, reference);
  if (std::isfinite(high)) high = std::max(high, reference);
}

}  // namespace

// ---- conversions between secant and instantaneous coefficients

namespace Expansion {

std::vector<double> secantFromInstantaneous(const std::vector<double>& t, const std::vector<double>& a,
                                            double reference) {
  auto alphaAt = [&](double x) { return heldTableValue(t, a, x); };
  auto integral = [&](double from, double to) {  // from < to; exact for the piecewise-linear alpha
    std::vector<double> xs{from};
    for (double x : t)
      if (x > from && x < to) xs.push_back(x);
    xs.push_back(to);
    double sum = 0;
    for (std::size_t i = 1; i < xs.size(); ++i)
      sum += 0.5 * (alphaAt(xs[i - 1]) + alphaAt(xs[i])) * (xs[i] - xs[i - 1]);
    return sum;
  };
  std::vector<double> secant(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double dt = t[i] - reference;
    if (std::abs(dt) <= 1e-9 * std::max(1.0, std::abs(reference)))
      secant[i] = alphaAt(reference);
    else
      secant[i] = dt > 0 ? integral(reference, t[i]) / dt : integral(t[i], reference) / -dt;
  }
  return secant;
}

void rowsForSecant(const std::vector<double>& t, const std::vector<double>& a, double reference,
                   std::vector<double>& rowsT, std::vector<double>& rowsA, double low, double high) {
  rowsT.assign(t.begin(), t.begin() + std::min<std::size_t>(t.size(), 1));
  rowsA.assign(a.begin(), a.begin() + std::min<std::size_t>(a.size(), 1));
  auto alphaAt = [&](double x) { return heldTableValue(t, a, x); };
  // Alpha on one straight line over [lo, hi]: its corners are the table's temperatures, where
  // the coefficient becomes constant beyond the first and the last as well.
  auto straight = [&](double lo, double hi) {
    const double alo = alphaAt(lo), ahi = alphaAt(hi);
    for (double x : t) {
      if (!(x > lo && x < hi)) continue;
      const double line = alo + (ahi - alo) * (x - lo) / (hi - lo), ax = alphaAt(x);
      if (std::abs(ax - line) > 1e-9 * std::max({std::abs(alo), std::abs(ahi), std::abs(ax)})) return false;
    }
    return true;
  };
  for (std::size_t i = 1; i < t.size(); ++i) {
    const int parts = straight(std::min(reference, t[i - 1]), std::max(reference, t[i])) ? 1 : 20;
    for (int k = 1; k <= parts; ++k) {
      const double f = double(k) / parts;
      rowsT.push_back(k == parts ? t[i] : t[i - 1] + f * (t[i] - t[i - 1]));
      rowsA.push_back(k == parts ? a[i] : a[i - 1] + f * (a[i] - a[i - 1]));
    }
  }
  if (t.empty()) return;
  reach(reference, low, high);
  const std::vector<double> secant = secantFromInstantaneous(t, a, reference);
  extendHeldRows(rowsT, rowsA, reference, low, high, secant.front(), secant.back());
}

void rowsForRebasedSecant(const std::vector<double>& t, const std::vector<double>& s, double own, double reference,
                          std::vector<double>& rowsT, std::vector<double>& rowsS, double low, double high) {
  rowsT.assign(t.begin(), t.begin() + std::min<std::size_t>(t.size(), 1));
  rowsS.assign(s.begin(), s.begin() + std::min<std::size_t>(s.size(), 1));
  if (t.empty()) return;
  auto secantAt = [&](double x) { return heldTableValue(t, s, x); };
  const double atReference = secantAt(reference);
  for (std::size_t i = 1; i < t.size(); ++i) {
    // On the row's interval the strain is the quadratic alpha(T) (T - own); its secant about the
    // reference is a straight line where the quadratic holds at the reference as well.
    const double line = s[i - 1] + (s[i] - s[i - 1]) * (reference - t[i - 1]) / (t[i] - t[i - 1]);
    const bool straight = reference == own ||
                          std::abs(line - atReference) <= 1e-9 * std::max(std::abs(line), std::abs(atReference));
    const int parts = straight ? 1 : 20;
    for (int k = 1; k <= parts; ++k) {
      const double f = double(k) / parts;
      rowsT.push_back(k == parts ? t[i] : t[i - 1] + f * (t[i] - t[i - 1]));
      rowsS.push_back(k == parts ? s[i] : s[i - 1] + f * (s[i] - s[i - 1]));
    }
  }
  reach(reference, low, high);
  const std::vector<double> about = secantAbout(t, s, own, reference);
  extendHeldRows(rowsT, rowsS, reference, low, high, about.front(), about.back());
}

std::vector<double> instantaneousFromSecant(const std::vector<double>& t, const std::vector<double>& s,
                                            double reference) {
  const std::size_t n = t.size();
  std::vector<double> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double slope = 0;
    if (n > 1) {
      const std::size_t lo = i == 0 ? 0 : i - 1, hi = i + 1 == n ? n - 1 : i + 1;
      slope = (s[hi] - s[lo]) / (t[hi] - t[lo]);
    }
    out[i] = s[i] + (t[i] - reference) * slope;
  }
  return out;
}

std::vector<double> secantAbout(const std::vector<double>& t, const std::vector<double>& s, double own,
                                double reference) {
  auto alphaAt = [&](double x) { return heldTableValue(t, s, x); };
  auto strain = [&](double x) { return alphaAt(x) * (x - own); };
  const double atReference = strain(reference);
  // At the reference itself the secant is the slope of the strain there.
  const double h = 1e-6 * std::max(1.0, std::abs(reference));
  std::vector<double> out(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double dt = t[i] - reference;
    out[i] = std::abs(dt) <= h ? (strain(reference + h) - strain(reference - h)) / (2.0 * h)
                               : (strain(t[i]) - atReference) / dt;
  }
  return out;
}

std::string rowsProblem(const std::vector<double>& t, const std::vector<double>& v) { return deckRowsProblem(t, v); }

void instantaneousCurve(const std::vector<double>& t, const std::vector<double>& v, bool secant, double reference,
                        std::vector<double>& x, std::vector<double>& y) {
  x.clear();
  y.clear();
  const std::size_t n = std::min(t.size(), v.size());
  if (n < 2) return;
  const double span = t[n - 1] - t[0];
  auto point = [&](double at, double value) {
    x.push_back(at);
    y.push_back(value);
  };
  point(t[0] - span, v[0]);
  if (!secant) {
    for (std::size_t i = 0; i < n; ++i) point(t[i], v[i]);
  } else {
    // On interval k (rows k - 1 and k) the strain alpha_s(T) (T - reference) has the derivative
    // s(T) + (T - reference) m_k, m_k the interval's slope of the secant; beyond the rows, where
    // the secant is held, the derivative is the held secant.
    auto slope = [&](std::size_t k) { return (v[k] - v[k - 1]) / (t[k] - t[k - 1]); };
    auto line = [&](std::size_t k, double at) {
      const double m = slope(k);
      return v[k - 1] + m * (at - t[k - 1]) + m * (at - reference);
    };
    for (std::size_t i = 0; i < n; ++i) {
      const double left = i == 0 ? v[0] : line(i, t[i]), right = i + 1 == n ? v[n - 1] : line(i + 1, t[i]);
      if (std::abs(right - left) <= 1e-12 * std::max(std::abs(left), std::abs(right))) {
        point(t[i], left);
        continue;
      }
      // The hair: far below the neighbouring intervals and the deck's digits at the temperature.
      double hair = 1e-6 * std::max(1.0, std::abs(t[i]));
      if (i > 0) hair = std::min(hair, 0.25 * (t[i] - t[i - 1]));
      if (i + 1 < n) hair = std::min(hair, 0.25 * (t[i + 1] - t[i]));
      point(t[i] - hair, i == 0 ? v[0] : line(i, t[i] - hair));
      point(t[i] + hair, i + 1 == n ? v[n - 1] : line(i + 1, t[i] + hair));
    }
  }
  point(t[n - 1] + span, v[n - 1]);
}

bool writeRadiossCurve(std::ofstream& out, const MaterialWriterDS& data, MyMaterialProperty& p,
                       const std::vector<double>& t, const std::vector<double>& v) {
  MyMaterial* material = p.getParentMat();
  if (!material) return writerError(data, p, "the property belongs to no material (no curve number)");
  const unsigned function = material->genFuncID();
  out << "/THERM_STRESS/MAT/" << std::to_string(data.materialId) << "/" << std::to_string(data.unitId) << "\n";
  out << "# func_IDT            Fscale_y\n";
  out << field(std::to_string(function), 10) << field(0.0) << "\n";
  out << "/FUNCT/" << std::to_string(function) << "\n";
  out << data.materialName << "\n";
  out << "#" << field("X", 19) << field("Y", 20) << "\n";
  for (std::size_t i = 0; i < t.size(); ++i) out << field(t[i]) << field(v[i]) << "\n";
  out << "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|\n";
  out.flush();
  return true;
}

}  // namespace Expansion

// ---- secant coefficient (531)

KV_MAT_PROPERTY_SOURCE(IsotropicThermalExpansion, "kvMat::IsotropicThermalExpansion")
const char* IsotropicThermalExpansion::sReferenceTemperature = "Reference Temperature";

const ScalarForm& IsotropicThermalExpansion::scalarForm() {
  static const ScalarForm form{MatPropertyType::IsotropicThermalExpansion,
                               "Isotropic Thermal Expansion",
                               nullptr,
                               1,
                               qExpansivity,
                               &perTemperature,
                               {"Coefficient of Thermal Expansion", "Isotropic Thermal Expansion"},
                               false,
                               2,
                               subParameter,
                               true,
                               &propertyData2};
  return form;
}

IsotropicThermalExpansion::IsotropicThermalExpansion()
    : IsotropicThermalExpansion(unsetValue(), kvUnit::UNIT_NONE, unsetValue(), kvUnit::UNIT_NONE) {}

IsotropicThermalExpansion::IsotropicThermalExpansion(double coefficient, kvUnit::UnitType unit,
                                                     double referenceTemperature,
                                                     kvUnit::UnitType referenceUnit)
    : ScalarProperty(scalarForm(), coefficient, unit, Float),
      _dInitialRef(referenceTemperature),
      _eInitialRefUnit(referenceUnit != kvUnit::UNIT_NONE ? referenceUnit : _eDefaultTempUnit) {
  initialize();
}

void IsotropicThermalExpansion::initialize() {
  ScalarProperty::initialize();
  _refTemperature.setValueNoEvent(_dInitialRef);
  _refTemperature.setContainer(this);
  _refTemperature.setMatPropType(subParameter);
  _refTemperature.setCellTypeNoEvent(Float);
  propertyData2.addProperty(this, sReferenceTemperature, nullptr, &_refTemperature, subParameter,
                            matApp::Prop_None);
  _refTemperatureUnit.setValueNoEvent(long(_pcTempUnit->GetEnumIndex(_eInitialRefUnit)));
  _refTemperatureUnit.setContainer(this);
  _refTemperatureUnit.setMatPropType(subParameter);
  _refTemperatureUnit.setCellTypeNoEvent(Enumeration);
  propertyData2.addProperty(this, sReferenceTemperature, nullptr, &_refTemperatureUnit, subParameter,
                            matApp::Prop_Unit);
  _refTemperatureUnit.setEnums(const_cast<const char**>(_vecTempUnitNames.data()));
}

double IsotropicThermalExpansion::referenceInCurrentUnit() const {
  return hub() ? hub()->convertToDefaultUnit(_pcTempUnit, _refTemperature.getValue(),
                                             int(_refTemperatureUnit.getValue()))
               : _refTemperature.getValue();
}

bool IsotropicThermalExpansion::getPropertyValueByName(const char* subName,
                                                       SeparatorVariantType& cellType, double& value,
                                                       std::vector<double>& temperatures,
                                                       std::vector<double>& values) {
  if (subName && std::strcmp(subName, sReferenceTemperature) == 0) {
    cellType = Float;
    value = referenceInCurrentUnit();
    return true;
  }
  return ScalarProperty::getPropertyValueByName(subName, cellType, value, temperatures, values);
}

SeparatorVariantType IsotropicThermalExpansion::getPropertyCellType(kvUnit::kvQuantity quantity,
                                                                    const char* subName) const {
  if (quantity == qExpansion || isOwnName(subName)) return getSeparatorCellType();
  if (quantity == qReference || std::strcmp(subName, sReferenceTemperature) == 0)
    return _refTemperature.getCellType();
  return SeparatorVariantType(0);
}

void IsotropicThermalExpansion::setReferenceTemperature(double value, kvUnit::UnitType unit) {
  if (listedTemperature(_pcTempUnit, unit))
    _refTemperatureUnit.setValueNoEvent(long(_pcTempUnit->GetEnumIndex(unit)));
  _refTemperature.setValue(value);
}

void IsotropicThermalExpansion::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const IsotropicThermalExpansion*>(&other)) {
    _refTemperature = o->_refTemperature;
    _refTemperatureUnit = o->_refTemperatureUnit;
  }
  ScalarProperty::deepCopy(other);
}

Interface::eKVObjectState IsotropicThermalExpansion::checkInputs() {
  Interface::eKVObjectState state = ScalarProperty::checkInputs();
  if (state != Interface::Valid) return state;
  const double ref = _refTemperature.getValue();
  if (isUnset(ref)) return Interface::Undefined;
  if (!std::isfinite(ref)) return Interface::Error;
  return Interface::Valid;
}

bool IsotropicThermalExpansion::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                                     kvGph::TableChangePropAspect aspect,
                                                     SeparatorVariantType cellType, double value,
                                                     kvUnit::UnitType unit) {
  if (quantity == qTemperature) return false;
  if (isOwnName(subName))
    return ScalarProperty::changePropertyAspect(quantity, subName, aspect, cellType, value, unit);
  if (std::strcmp(subName, sReferenceTemperature) != 0) return false;
  _bTableSync = false;
  bool done = true;
  switch (int(aspect)) {
    case 1: _refTemperature.setCellType(cellType); break;
    case 2: _refTemperature.setValueNoEvent(value); break;
    case 3:
      if (listedTemperature(_pcTempUnit, unit))
        _refTemperatureUnit.setValue(long(_pcTempUnit->GetEnumIndex(unit)));
      else
        done = false;
      break;
    default: done = false;
  }
  _bTableSync = true;
  return done;
}

void IsotropicThermalExpansion::onChanged(const matApp::Property* changed) {
  if (changed == &_refTemperatureUnit) {
    onUnitsChanged(changed, _refTemperature, _refTemperatureUnit, _pcTempUnit, nullptr, -1);
    MyMaterialProperty::onChanged(changed);
    return;
  }
  if (changed == &_refTemperature) {
    MyMaterialProperty::onChanged(changed);
    return;
  }
  ScalarProperty::onChanged(changed);
}

void IsotropicThermalExpansion::savePropertyMatDB(QDomDocument& doc, QDomElement& element,
                                                  ParameterIdMap& ids, unsigned& count) {
  const SeparatorVariantType cell = getSeparatorCellType();
  if (cell != Float && cell != Table) return;
  ScalarProperty::savePropertyMatDB(doc, element, ids, count);
  saveMetaPropParameter(doc, element, qReference, _refTemperature.getValue(),
                        _pcTempUnit->GetTypeByIndex(int(_refTemperatureUnit.getValue())), ids, count);
}

void IsotropicThermalExpansion::resumePropertyMatDB(int, const QDomDocument& doc,
                                                    const QDomElement& element) {
  // The reference temperature is the last parameter record of its quantity; read it whole before
  // anything is applied. A record without one still holds the coefficient, which loads; the
  // reference then stays as it was (unset in a property read from a file).
  QDomElement parameter = element.lastChildElement("ParameterValue");
  while (!parameter.isNull() && parameter.attribute("type") != QString::number(int(qReference)))
    parameter = parameter.previousSiblingElement("ParameterValue");
  if (parameter.isNull()) {
    resumeValue(doc, element);
    return;
  }
  QDomElement data = parameter.firstChildElement("Data");
  bool ok = false;
  const double ref = readDbNumber(data.text(), &ok);
  if (data.isNull() || data.attribute("format").toLower() != "float" || !ok)
    return warnRecord("its reference temperature is not a number");
  const kvUnit::UnitType refUnit = getUnitFromMatDB(doc, parameter.attribute("parameter"));
  if (!listedTemperature(_pcTempUnit, refUnit))
    return warnRecord("its reference temperature has no temperature unit");
  if (!resumeValue(doc, element)) return;
  _refTemperatureUnit.setValueNoEvent(long(_pcTempUnit->GetEnumIndex(refUnit)));
  _refTemperature.setValueNoEvent(ref);
}

void IsotropicThermalExpansion::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value,
                                                     kvUnit::UnitType unit) {
  if (quantity == qExpansivity) {
    setConstant(value, unit);
  } else if (quantity == qReference && listedTemperature(_pcTempUnit, unit)) {
    _refTemperatureUnit.setValueNoEvent(long(_pcTempUnit->GetEnumIndex(unit)));
    _refTemperature.setValueNoEvent(value);
  }
}

bool IsotropicThermalExpansion::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  const double ref = referenceInCurrentUnit();
  if (!usable(ref)) return writerError(data, *this, "the reference temperature is not set");
  Values q = query(*this, "Isotropic Thermal Expansion");
  if (!q.ok) return writerError(data, *this, "the coefficient is neither a constant nor a table");
  if (q.cell == Float && !usable(q.value)) return writerError(data, *this, "the coefficient is not set");
  if (q.cell == Table) {
    const std::string problem = Expansion::rowsProblem(q.t, q.v);
    if (!problem.empty()) return writerError(data, *this, problem);
  }
  out << abaKeywordIndent << "*Expansion, Type=ISO, Zero=" << deckNumber(ref) << "\n";
  if (q.cell == Float) {
    out << abaDataIndent << deckNumber(q.value) << "\n";
  } else {
    for (std::size_t i = 0; i < q.t.size(); ++i)
      out << abaDataIndent << deckNumber(q.v[i]) << ", " << deckNumber(q.t[i]) << "\n";
  }
  out.flush();
  return true;
}

bool IsotropicThermalExpansion::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  // Elmer strains by alpha(T) (T - Tref), so Tref is where the body is free of strain: the case's
  // stress-free temperature, about which the coefficients go out as secant ones. Without a case
  // (a material file) they stay about the property's own reference.
  const double own = referenceInCurrentUnit();
  if (!usable(own)) return writerError(data, *this, "the reference temperature is not set");
  Values q = query(*this, "Isotropic Thermal Expansion");
  if (!q.ok) return writerError(data, *this, "the coefficient is neither a constant nor a table");
  if (q.cell == Float && !usable(q.value)) return writerError(data, *this, "the coefficient is not set");
  if (q.cell == Table) {
    const std::string problem = Expansion::rowsProblem(q.t, q.v);
    if (!problem.empty()) return writerError(data, *this, problem);
  }
  const double ref = usable(data.stressFreeTemperature) ? data.stressFreeTemperature : own;
  if (q.cell == Table) {
    // Elmer interpolates the secant linearly between the rows, which about another reference it
    // is not everywhere, and carries the end rows' line on beyond the table, where the material
    // holds its coefficient.
    std::vector<double> t, v;
    Expansion::rowsForRebasedSecant(q.t, q.v, own, ref, t, v, data.lowestTemperature, data.highestTemperature);
    q.t = t;
    q.v = ref == own ? v : Expansion::secantAbout(t, v, own, ref);
  }
  out << "  Reference Temperature = " << deckNumber(ref) << "\n";
  if (q.cell == Float) {
    out << "  Heat Expansion Coefficient = " << deckNumber(q.value) << "\n";
  } else {
    out << DeckText::elmerTable("Heat Expansion Coefficient", q.t, q.v, false, data.tableTemperature);
  }
  out.flush();
  return true;
}

bool IsotropicThermalExpansion::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  // The thermal-stress card takes the instantaneous coefficient over temperature.
  Values q = query(*this, "Isotropic Thermal Expansion");
  if (!q.ok) return writerError(data, *this, "the coefficient is neither a constant nor a table");
  oneRowAsConstant(q);
  if (q.cell == Float) {
    if (!usable(q.value)) return writerError(data, *this, "the coefficient is not set");
    const double t20 = hub()->convertToDefaultUnit(qTemperature, 20.0, kvUnit::UnitType(32));
    return Expansion::writeRadiossCurve(out, data, *this, {0.0, t20}, {q.value, q.value});
  }
  const std::string problem = Expansion::rowsProblem(q.t, q.v);
  if (!problem.empty()) return writerError(data, *this, problem);
  const double ref = referenceInCurrentUnit();
  if (!usable(ref)) return writerError(data, *this, "the reference temperature is not set");
  std::vector<double> t, a;
  Expansion::instantaneousCurve(q.t, q.v, true, ref, t, a);
  if (const std::string rows = Expansion::rowsProblem(t, a); !rows.empty()) return writerError(data, *this, rows);
  return Expansion::writeRadiossCurve(out, data, *this, t, a);
}

// ---- instantaneous coefficient (530)

KV_MAT_PROPERTY_SOURCE(IsotropicInstantaneousThermalExpansion,
                       "kvMat::IsotropicInstantaneousThermalExpansion")

const ScalarForm& IsotropicInstantaneousThermalExpansion::scalarForm() {
  static const ScalarForm form{MatPropertyType::IsotropicInstantaneousThermalExpansion,
                               "Isotropic Instantaneous Thermal Expansion",
                               nullptr,
                               1,
                               qExpansivity,
                               &perTemperature,
                               {"Coefficient of Thermal Expansion", "Isotropic Thermal Expansion",
                                "Zero-Thermal-Strain Reference Temperature"},
                               false,
                               2,
                               {},
                               true,
                               &propertyData2};
  return form;
}

IsotropicInstantaneousThermalExpansion::IsotropicInstantaneousThermalExpansion()
    : IsotropicInstantaneousThermalExpansion(Float, unsetValue(), kvUnit::UNIT_NONE) {}

IsotropicInstantaneousThermalExpansion::IsotropicInstantaneousThermalExpansion(
    SeparatorVariantType cellType, double coefficient, kvUnit::UnitType unit)
    : ScalarProperty(scalarForm(), coefficient, unit, cellType) {
  initialize();
}

bool IsotropicInstantaneousThermalExpansion::getPropertyValueByName(
    const char* subName, SeparatorVariantType& cellType, double& value,
    std::vector<double>& temperatures, std::vector<double>& values) {
  if (subName && std::strcmp(subName, "Zero-Thermal-Strain Reference Temperature") == 0) {
    // Secant forms of a table are taken about its first temperature.
    std::vector<double> t, v;
    SeparatorVariantType cell{};
    double constant = 0;
    if (!ScalarProperty::getPropertyValueByName(nullptr, cell, constant, t, v)) return false;
    cellType = Float;
    if (cell == Table) {
      if (t.empty()) return false;
      value = t.front();
    } else {
      value = hub() ? hub()->getZeroRefTemp() : 0.0;
    }
    return true;
  }
  return ScalarProperty::getPropertyValueByName(subName, cellType, value, temperatures, values);
}

bool IsotropicInstantaneousThermalExpansion::writeToAbaqus(std::ofstream& out,
                                                           const MaterialWriterDS& data) {
  Values q = query(*this, "Isotropic Thermal Expansion");
  if (!q.ok) return writerError(data, *this, "the coefficient is neither a constant nor a table");
  if (q.cell == Float) {
    if (!usable(q.value)) return writerError(data, *this, "the coefficient is not set");
    out << abaKeywordIndent << "*Expansion, Type=ISO, Zero=" << deckNumber(hub()->getZeroRefTemp()) << "\n";
    out << abaDataIndent << deckNumber(q.value) << "\n";
    out.flush();
    return true;
  }
  const std::string problem = Expansion::rowsProblem(q.t, q.v);
  if (!problem.empty()) return writerError(data, *this, problem);
  // The keyword takes secant coefficients about Zero; about the first table temperature the
  // strain from there is the integral of the instantaneous coefficient.
  const double zero = q.t.front();
  // The solver holds the last row's secant beyond the table, where the coefficient is held.
  std::vector<double> t, a;
  Expansion::rowsForSecant(q.t, q.v, zero, t, a, data.lowestTemperature, data.highestTemperature);
  const std::vector<double> secant = Expansion::secantFromInstantaneous(t, a, zero);
  out << abaKeywordIndent << "*Expansion, Type=ISO, Zero=" << deckNumber(zero) << "\n";
  for (std::size_t i = 0; i < t.size(); ++i)
    out << abaDataIndent << deckNumber(secant[i]) << ", " << deckNumber(t[i]) << "\n";
  out.flush();
  return true;
}

bool IsotropicInstantaneousThermalExpansion::writeToElmer(std::ofstream& out,
                                                          const MaterialWriterDS& data) {
  // Elmer's reference temperature is the stress-free one: the case's, never absolute zero.
  const double t0 = data.stressFreeTemperature;
  if (!usable(t0)) return writerError(data, *this, "the case gives no stress-free temperature");
  Values q = query(*this, "Isotropic Thermal Expansion");
  if (!q.ok) return writerError(data, *this, "the coefficient is neither a constant nor a table");
  if (q.cell == Float && !usable(q.value)) return writerError(data, *this, "the coefficient is not set");
  if (q.cell == Table) {
    const std::string problem = Expansion::rowsProblem(q.t, q.v);
    if (!problem.empty()) return writerError(data, *this, problem);
  }
  out << "  Reference Temperature = " << deckNumber(t0) << "\n";
  if (q.cell == Float) {
    out << "  Heat Expansion Coefficient = " << deckNumber(q.value) << "\n";
  } else {
    // Elmer interpolates the secant linearly between the rows, which past a bend it is not, and
    // carries the end rows' line on beyond the table, where the coefficient is held.
    std::vector<double> t, a;
    Expansion::rowsForSecant(q.t, q.v, t0, t, a, data.lowestTemperature, data.highestTemperature);
    const std::vector<double> secant = Expansion::secantFromInstantaneous(t, a, t0);
    out << DeckText::elmerTable("Heat Expansion Coefficient", t, secant, false, data.tableTemperature);
  }
  out.flush();
  return true;
}

bool IsotropicInstantaneousThermalExpansion::writeToRadioss(std::ofstream& out,
                                                            const MaterialWriterDS& data) {
  Values q = query(*this, "Isotropic Thermal Expansion");
  if (!q.ok) return writerError(data, *this, "the coefficient is neither a constant nor a table");
  oneRowAsConstant(q);
  if (q.cell == Float) {
    if (!usable(q.value)) return writerError(data, *this, "the coefficient is not set");
    const double t20 = hub()->convertToDefaultUnit(qTemperature, 20.0, kvUnit::UnitType(32));
    return Expansion::writeRadiossCurve(out, data, *this, {0.0, t20}, {q.value, q.value});
  }
  const std::string problem = Expansion::rowsProblem(q.t, q.v);
  if (!problem.empty()) return writerError(data, *this, problem);
  std::vector<double> t, a;
  Expansion::instantaneousCurve(q.t, q.v, false, 0.0, t, a);
  return Expansion::writeRadiossCurve(out, data, *this, t, a);
}

}  // namespace kvMat
