/*
 * Declares a shared base that does the work for nine limits and two thin classes that differ in
 * what their constructors pass to it: type, name, first quantity, the stress flag and the row
 * table. Both route initialize() to the same setup(), so a change there affects stresses and
 * strains alike.
 */
#pragma once

// The strength limits of an orthotropic material in its three directions: nine stresses, each
// with its own unit, or nine strains.

#include "ScalarProperty.h"

namespace kvMat {

class OrthotropicLimits : public MyMaterialProperty {
 public:
  enum { Count = 9 };
  static const char* sLimitNames[Count];

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  kvGph::EditorCoreData* getCoreTableData(const char*) override { return _pcCoreTableData; }
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  void initGphEditor() override {}
  void onChanged(const matApp::Property* changed) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;

  // The index must be 0 to 8, in the order of sLimitNames; it is not checked.
  ParameterSlot& limit(int i) { return _slots[i]; }

 protected:
  OrthotropicLimits(MatPropertyType type, const char* name, int firstQuantity, bool stress, matApp::PropertyData& rows);
  void setup();

  ParameterSlot _slots[Count];
  bool _bStress;
  // Database quantity of slot 0; slot i has this number plus i.
  int _iFirstQuantity;
  // Points to the row table of the concrete class, which this object does not own and never
  // deletes.
  matApp::PropertyData* _pRows;
};

class OrthotropicStressLimits : public OrthotropicLimits {
  KV_MAT_PROPERTY_HEADER(OrthotropicStressLimits)
  OrthotropicStressLimits();
  void initialize() override { setup(); }
};

class OrthotropicStrainLimits : public OrthotropicLimits {
  KV_MAT_PROPERTY_HEADER(OrthotropicStrainLimits)
  OrthotropicStrainLimits();
  void initialize() override { setup(); }
};

}  // namespace kvMat
