#include "MatPropStrength.h"

#include <cstring>

#include "Pressure.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(TensileYieldStrength, "kvMat::TensileYieldStrength")
KV_MAT_PROPERTY_SOURCE(CompressiveYieldStrength, "kvMat::CompressiveYieldStrength")
KV_MAT_PROPERTY_SOURCE(TensileUltimateStrength, "kvMat::TensileUltimateStrength")
KV_MAT_PROPERTY_SOURCE(CompressiveUltimateStrength, "kvMat::CompressiveUltimateStrength")

namespace {

kvUnit::Utilities::UnitBase* pressure() { return new kvUnit::Utilities::Pressure; }

// The positivity check marks a value that is not above 0; the tensile yield strength has none.
ScalarForm strengthForm(MatPropertyType type, const char* name, int quantity, bool positive,
                        bool namedQuery, matApp::PropertyData* rows) {
  ScalarForm form{type, name, name, 9, kvUnit::kvQuantity(quantity), &pressure,
                  {}, positive, 2, {}, false, rows};
  if (namedQuery) form.valueNames = {name};
  return form;
}

}  // namespace

const ScalarForm& TensileYieldStrength::scalarForm() {
  static const ScalarForm form = strengthForm(MatPropertyType::TensileYieldStrength, "Tensile Yield Strength",
                                              13, false, true, &propertyData2);
  return form;
}
TensileYieldStrength::TensileYieldStrength() : TensileYieldStrength(0.0, kvUnit::UNIT_NONE) {}
TensileYieldStrength::TensileYieldStrength(double value, kvUnit::UnitType unit)
    : StrengthLimit(scalarForm(), value, unit, Float) {
  initialize();
}

const ScalarForm& CompressiveYieldStrength::scalarForm() {
  static const ScalarForm form = strengthForm(MatPropertyType::CompressiveYieldStrength,
                                              "Compressive Yield Strength", 259, true, false, &propertyData2);
  return form;
}
CompressiveYieldStrength::CompressiveYieldStrength() : CompressiveYieldStrength(unsetValue(), kvUnit::UNIT_NONE) {}
CompressiveYieldStrength::CompressiveYieldStrength(double value, kvUnit::UnitType unit)
    : StrengthLimit(scalarForm(), value, unit, Float) {
  initialize();
}

bool CompressiveYieldStrength::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                                    kvGph::TableChangePropAspect aspect,
                                                    SeparatorVariantType cellType, double value,
                                                    kvUnit::UnitType unit) {
  // A value edit is stored without notification: it does not touch the property, but the mark
  // follows the number.
  if (int(quantity) != 8 && int(aspect) == 2) {
    if (!subName || std::strcmp(subName, getName()) == 0) {
      _propSeparator.setValueNoEvent(value);
      markConstant();
    }
    return true;
  }
  return StrengthLimit::changePropertyAspect(quantity, subName, aspect, cellType, value, unit);
}

const ScalarForm& TensileUltimateStrength::scalarForm() {
  static const ScalarForm form = strengthForm(MatPropertyType::TensileUltimateStrength,
                                              "Tensile Ultimate Strength", 13, true, true, &propertyData2);
  return form;
}
TensileUltimateStrength::TensileUltimateStrength() : TensileUltimateStrength(unsetValue(), kvUnit::UNIT_NONE) {}
TensileUltimateStrength::TensileUltimateStrength(double value, kvUnit::UnitType unit)
    : StrengthLimit(scalarForm(), value, unit, Float) {
  initialize();
}

const ScalarForm& CompressiveUltimateStrength::scalarForm() {
  static const ScalarForm form = strengthForm(MatPropertyType::CompressiveUltimateStrength,
                                              "Compressive Ultimate Strength", 258, true, false, &propertyData2);
  return form;
}
CompressiveUltimateStrength::CompressiveUltimateStrength()
    : CompressiveUltimateStrength(unsetValue(), kvUnit::UNIT_NONE) {}
CompressiveUltimateStrength::CompressiveUltimateStrength(double value, kvUnit::UnitType unit)
    : StrengthLimit(scalarForm(), value, unit, Float) {
  initialize();
}

}  // namespace kvMat
