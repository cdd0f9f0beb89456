#pragma once

// An elastic-plastic fibre composite with the Tsai-Wu yield surface (OpenRadioss COMPSH):
// failure strains, plastic-work hardening, yield stresses and delamination.

#include "ScalarProperty.h"

namespace kvMat {

class CompositeTsaiWu : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(CompositeTsaiWu)
  enum Parameter { EpsF1, EpsF2, EpsT1, EpsT2, EpsM1, EpsM2, DMax, WpMax, WpRef, Ratio, B, N, FMax, SigT1Y, SigT2Y,
                   SigC1Y, SigC2Y, Sig12YC, Sig12YT, C12, EpsRate0, GammaIni, GammaMax, D3Max, Count };

  CompositeTsaiWu();
  ~CompositeTsaiWu() override;

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity, const char*) const override { return Float; }
  kvGph::EditorCoreData* getCoreTableData(const char*) override { return _pcCoreTableData; }
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  kvUnit::UnitType getUnitType() const override { return kvUnit::UNIT_NONE; }
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  bool writeToFrontISTR(std::ofstream&, const MaterialWriterDS&) override { return false; }
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  void initialize() override;
  void onChanged(const matApp::Property* changed) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;

  ParameterSlot& parameter(Parameter p) { return _slots[p]; }

 private:
  ParameterSlot _slots[Count];
  matApp::PropertySubSeparator _separators[3];
  kvUnit::Utilities::UnitBase* _pcEnergy = nullptr;
  kvUnit::Utilities::UnitBase* _pcPerTime = nullptr;
  std::vector<const char*> _vecEnergyNames, _vecPerTimeNames;
};

}  // namespace kvMat
