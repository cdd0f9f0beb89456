/*
 * Declares two properties built on MyMaterialProperty, one holding a single number in the
 * inherited separator and one holding nine axis components of its own. Both override the base
 * class hooks for table edits, database records and change events, and each adds the solver
 * writers it supports.
 */
#pragma once

// The ALE marker of a material and the material's local coordinate axes.

#include "ScalarProperty.h"

namespace kvMat {

class ALE : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(ALE)
  ALE();
  ALE(double value, kvUnit::UnitType unit);
  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  // The object deletes itself, so it must have been created with new and must not be used after
  // this call.
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                            double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                         unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc,
                           const QDomElement& element) override;
  void initialize() override;
  void onChanged(const matApp::Property* changed) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  static const char* sALE;
};

// Three axes of three components, stored axis by axis. The heading's own number plays no part in
// the axes.
class LocalCoordinates : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(LocalCoordinates)
  LocalCoordinates();
  LocalCoordinates(double x1, double x2, double x3, double y1, double y2, double y3, double z1,
                   double z2, double z3);
  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity, const char*) const override {
    // Answers type 0 for every quantity and name; the cell type of the values comes from
    // getPropertyValueByName instead.
    return SeparatorVariantType(0);
  }
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  // Reports Valid whatever the axes are; writeToElmer does its own check through isOrthonormal.
  Interface::eKVObjectState checkInputs() override { return Interface::Valid; }
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                            double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                         unsigned& count) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;
  void initialize() override;
  void onChanged(const matApp::Property* changed) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;
  bool write_palace_json(nlohmann::json& config) override;

  // The index is 3 * axis + component, from 0 to 8, and is not checked. Writing through the
  // reference changes the stored axis directly.
  matApp::PropertyFloat& component(int i) { return _components[i]; }
  /// The axes are unit vectors at right angles to each other (within 1e-9).
  bool isOrthonormal() const;

 private:
  matApp::PropertySubSeparator _axes[3];
  matApp::PropertyFloat _components[9];
  // Holds the constructor's arguments until initialize copies them into _components.
  double _dInitial[9];
};

}  // namespace kvMat
