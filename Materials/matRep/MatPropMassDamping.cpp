#include "MatPropMassDamping.h"

#include <memory>

#include "DeckUnits.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "Enthalpy.h"
#include "Mass.h"

namespace kvMat {

// ---- mass (5)

KV_MAT_PROPERTY_SOURCE(Mass, "kvMat::Mass")

const ScalarForm& Mass::scalarForm() {
  static const ScalarForm form{MatPropertyType::Mass, "Mass", "Mass", 27, kvUnit::kvQuantity(6),
                               [] { return static_cast<kvUnit::Utilities::UnitBase*>(new kvUnit::Utilities::Mass); },
                               {}, true, 2, {}, false, &propertyData2};
  return form;
}

Mass::Mass() : Mass(unsetValue(), kvUnit::UNIT_NONE) {}
Mass::Mass(double value, kvUnit::UnitType unit) : ScalarProperty(scalarForm(), value, unit, Float) {
  initialize();
}

void Mass::setPropertyValueByName(const char*, SeparatorVariantType cellType, double value,
                                  const std::vector<double>& xs, const std::vector<double>& ys) {
  if (cellType == Float) {
    _propSeparator.setValueNoEvent(value);
  } else if (cellType == Table && xs.size() == ys.size()) {
    // The rows in the table's temperature unit and the selected unit; the form stays.
    std::unique_ptr<kvGph::EditorCoreData> fresh(makeTable(tableTemperatureUnit(), getSelectedUnit(), xs, ys));
    _pcCoreTableData->setTableData(*fresh->getTable());
  }
}

bool Mass::writeToAbaqus(std::ofstream&, const MaterialWriterDS& data) {
  // "*MASS" is an element keyword; inside a material block it stops CalculiX.
  return writerError(data, *this, "a mass has no material keyword in Abaqus or CalculiX; use a density");
}

// ---- constant damping coefficient (576)

KV_MAT_PROPERTY_SOURCE(ConstantDampingCoefficient, "kvMat::ConstantDampingCoefficient")

const ScalarForm& ConstantDampingCoefficient::scalarForm() {
  static const ScalarForm form{MatPropertyType::ConstantDampingCoefficient, "Constant Damping Coefficient", nullptr, 1,
                               kvUnit::kvQuantity(0), nullptr, {}, true, 2, {}, false, &propertyData2, true};
  return form;
}

ConstantDampingCoefficient::ConstantDampingCoefficient() : ConstantDampingCoefficient(unsetValue()) {}
ConstantDampingCoefficient::ConstantDampingCoefficient(double value)
    : ScalarProperty(scalarForm(), value, kvUnit::UNIT_DIMENSIONLESS, Float) {
  initialize();
}

bool ConstantDampingCoefficient::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                                      kvGph::TableChangePropAspect aspect,
                                                      SeparatorVariantType cellType, double value,
                                                      kvUnit::UnitType unit) {
  // One constant: no table form.
  if (int(aspect) == 1 && cellType != Float) return false;
  return ScalarProperty::changePropertyAspect(quantity, subName, aspect, cellType, value, unit);
}

bool ConstantDampingCoefficient::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  SeparatorVariantType cell{};
  double eta = 0;
  std::vector<double> xs, ys;
  if (!getPropertyValueByName(nullptr, cell, eta, xs, ys) || cell != Float || !usable(eta))
    return writerError(data, *this, "the damping coefficient is not a set constant");
  out << abaKeywordIndent << "*DAMPING, STRUCTURAL=" << deckNumber(eta) << "\n";
  out.flush();
  return true;
}

bool ConstantDampingCoefficient::writeToElmer(std::ofstream&, const MaterialWriterDS& data) {
  // Rayleigh damping takes alpha (1/s) and beta (s); a loss factor is neither.
  writerWarning(data, *this, "Elmer has no structural loss factor; no damping is written");
  return false;
}

// ---- enthalpy (572)

KV_MAT_PROPERTY_SOURCE(Enthalpy, "kvMat::Enthalpy")

// Its zero is arbitrary: any finite enthalpy is valid.
const ScalarForm& Enthalpy::scalarForm() {
  static const ScalarForm form{MatPropertyType::Enthalpy, "Enthalpy", "Enthalpy", 9, kvUnit::kvQuantity(166),
                               [] { return static_cast<kvUnit::Utilities::UnitBase*>(new kvUnit::Utilities::Enthalpy); },
                               {"Enthalpy"}, false, 2, {}, false, &propertyData2};
  return form;
}

Enthalpy::Enthalpy() : Enthalpy(Float, unsetValue(), kvUnit::UNIT_NONE) {}
Enthalpy::Enthalpy(SeparatorVariantType, double value, kvUnit::UnitType unit)
    : ScalarProperty(scalarForm(), value, unit, Float) {
  initialize();
}

bool Enthalpy::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  SeparatorVariantType cell{};
  double h = 0;
  std::vector<double> t, v;
  if (!getPropertyValueByName("Enthalpy", cell, h, t, v))
    return writerError(data, *this, "the enthalpy is neither a constant nor a table");
  if (cell == Float) {
    if (!usable(h)) return writerError(data, *this, "the enthalpy is not set");
    out << "  Enthalpy = " << deckNumber(h) << "\n";
  } else {
    // Elmer interpolates in row order, as the other tables of a material. Beyond its rows an
    // enthalpy goes on rising along its end rows (a held end would mean no heat capacity there);
    // an input that solves for no temperature reads it at the case's temperature.
    const std::string problem = deckRowsProblem(t, v);
    if (!problem.empty()) return writerError(data, *this, problem);
    out << DeckText::elmerTable("Enthalpy", t, v, false, data.tableTemperature);
  }
  out.flush();
  return true;
}

}  // namespace kvMat
