/*
 * Declares a material property made of a fixed array of parameter slots and two list choices. The
 * slots use unit objects and name lists that the class itself owns, so these must live as long as
 * the slots do. Code that sets values without events has to call updatePropertyVisibility()
 * afterwards.
 */
#pragma once

// The Jones-Wilkins-Lee equation of state of detonation products, with the burn-fraction and
// afterburning options of the OpenRadioss JWL law.

#include "ScalarProperty.h"

namespace kvMat {

class JWL : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(JWL)
  enum Parameter { A, B, R1, R2, Omega, D, Pcj, E0, Eadd, P0, Psh, Bunreacted, Tstart, Tstop, MillerA, M, N, Count };

  JWL();
  JWL(double a, kvUnit::UnitType unitA, double b, kvUnit::UnitType unitB, double r1, double r2,
      double omega, double d, kvUnit::UnitType unitD, double pcj, kvUnit::UnitType unitPcj,
      double e0, kvUnit::UnitType unitE0);
  ~JWL() override;

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  // Gives the same cell type for any quantity or name.
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity, const char*) const override {
    return SeparatorVariantType(0);
  }
  // Deletes the object itself, so it must have come from new and must not be used afterwards.
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  Interface::eKVObjectState checkInputs() override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                            double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                         unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc,
                           const QDomElement& element) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;
  void initialize() override;
  void onChanged(const matApp::Property* changed) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;

  void updatePropertyVisibility();
  // The index is not checked; Count is the array size, not a parameter.
  ParameterSlot& parameter(Parameter p) { return _slots[p]; }
  matApp::PropertyEnumeration& burnFraction() { return _ibfrac; }
  matApp::PropertyEnumeration& afterburning() { return _qopt; }

  static const char* sJWL;
  static const char* sIbfrac;
  static const char* sQopt;
  static const char* sIbfracEnums[4];
  static const char* sQoptEnums[5];

 private:
  double current(Parameter p) const { return _slots[p].current(); }

  // Indexed by Parameter, in step with the table in the source file.
  ParameterSlot _slots[Count];
  matApp::PropertyEnumeration _ibfrac, _qopt;
  // Start values, to be filled before initialize() reads them.
  double _dInitial[Count];
  kvUnit::UnitType _eInitialUnit[Count];
  kvUnit::Utilities::UnitBase* _pcVelocity = nullptr;
  kvUnit::Utilities::UnitBase* _pcEnergy = nullptr;
  kvUnit::Utilities::UnitBase* _pcTime = nullptr;
  // Each name is an array owned here and released with delete[].
  std::vector<const char*> _vecVelocityNames, _vecEnergyNames, _vecTimeNames;
};

}  // namespace kvMat
