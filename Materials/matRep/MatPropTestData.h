#pragma once

// Measured test data: curves of one quantity over another, one row per row key (normally a
// temperature), each row holding its points. The hyperelastic and core-loss fits read them; no
// solver deck does.

#include <QColor>
#include <map>

#include "MyMaterial.h"
#include "ScalarProperty.h"

namespace kvGph {
class CoreSeriesGroup;
}

namespace kvMat {

/// One table of curves, kept as three parallel columns (row key, x, y) besides the editor table.
class TestDataBase : public MyMaterialProperty, public TestDataSeriesSource {
  KV_MAT_TYPE_HEADER()
  static const matApp::PropertyData* getPropertyDataPtr() { return &propertyData2; }
  const matApp::PropertyData& getPropertyData() const override { return propertyData2; }

  struct Column {
    kvUnit::kvQuantity quantity{};
    std::vector<double> values;
    kvUnit::UnitType unit{};
  };

  TestDataBase();

  void deepCopy(const MyMaterialProperty& other) override;
  kvUnit::UnitType getUnitType() const override { return kvUnit::UNIT_DIMENSIONLESS; }
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) override;
  bool writeToRadioss(std::ofstream&, const MaterialWriterDS&) override { return false; }
  void initGphEditor() override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, const std::vector<double>& values,
                            kvUnit::UnitType unit) override;
  using MyMaterialProperty::setPropertyValueUnit;

  /// Copies the editor table back into the three columns; false when the table has no curves.
  bool extractDataFromCoreTable();
  /// Whether the table holds at least one point and every row has a key and complete points
  /// (the blank entry row aside).
  bool hasValidData() const;
  void ExtractDataToSeries(const QColor& colour, std::map<int, kvGph::CoreSeriesGroup*>& groups) override;
  void getXMinMax(double&, double&) const {}
  const Column& column(int i) const { return _columns[i]; }
  /// The first of three columns whose unit is none of its quantity's units (a temperature column
  /// in pascals, a strain in degrees), or -1. A column without a unit (0 or 1) and one of a
  /// quantity without units of its own fits.
  static int foreignUnitColumn(const Column* columns);

  static const char* sHasLateralStrain;

 protected:
  /// The column a quantity of a record goes to (-1: none).
  virtual int columnOf(kvUnit::kvQuantity quantity) const;
  /// Sets the three columns; unequal lengths give the default columns (one unset point).
  void setColumns(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                  kvUnit::UnitType ux, kvUnit::UnitType uy, kvUnit::UnitType uz);
  /// Reads the columns of a record and rebuilds the table; false (with a warning, the columns as
  /// they were) for columns of unequal length.
  bool resumeColumns(int version, const QDomDocument& doc, const QDomElement& element);
  /// Heading and suppress checkbox of a kind, registered under its name in its table.
  void setupRows(matApp::PropertyData& rows);
  static kvUnit::UnitType defaultUnit(int quantity);

  Column _columns[3];

 private:
  static matApp::PropertyData propertyData2;
};

/// A single-table kind, with or without the lateral-strain flag.
class TestDataKind : public TestDataBase {
 public:
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) override;
  void initialize() override;

  matApp::PropertyBool& hasLateralStrain() { return _lateral; }
  bool hasLateralStrainFlag() const { return _bLateral; }

 protected:
  struct Kind {
    MatPropertyType type;
    const char* name;
    const char* tooltip;
    int quantities[3];
    bool lateral;
    matApp::PropertyData* rows;
  };
  TestDataKind(const Kind& kind, const std::vector<double>& x, const std::vector<double>& y,
               const std::vector<double>& z, kvUnit::UnitType ux, kvUnit::UnitType uy, kvUnit::UnitType uz);
  int columnOf(kvUnit::kvQuantity quantity) const override;

  const Kind* _kind;
  bool _bLateral = false;
  matApp::PropertyBool _lateral;
};

#define KV_TEST_DATA_KIND(cls)                                                                    \
  class cls : public TestDataKind {                                                               \
    KV_MAT_PROPERTY_HEADER(cls)                                                                   \
    cls();                                                                                        \
    cls(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z, \
        kvUnit::UnitType unitX, kvUnit::UnitType unitZ);                                          \
    static const Kind& kind();                                                                    \
  };

KV_TEST_DATA_KIND(UniaxialTestData)
KV_TEST_DATA_KIND(BiaxialTestData)
KV_TEST_DATA_KIND(ShearTestData)
KV_TEST_DATA_KIND(SimpleShearTestData)
KV_TEST_DATA_KIND(UniaxialCompressionTestData)
KV_TEST_DATA_KIND(UniaxialTensionTestData)
KV_TEST_DATA_KIND(VolumetricTestData)

/// Power loss density over flux density, one row per frequency.
class PBTestData : public TestDataKind {
  KV_MAT_PROPERTY_HEADER(PBTestData)
  PBTestData();
  PBTestData(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
             kvUnit::UnitType unitX, kvUnit::UnitType unitY, kvUnit::UnitType unitZ);
  static const Kind& kind();
};

}  // namespace kvMat
