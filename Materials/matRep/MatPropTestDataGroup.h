#pragma once

// Test data held as up to nine series, each a table of curves under its own name: plastic-strain
// curves and the shear and bulk relaxation data of viscoelastic materials. The first series is
// there from the start; the user adds and removes the others in the material editor.

#include <string>

#include "MatPropTestData.h"

namespace kvMat {

class TestDataGroupBase : public MyMaterialProperty, public TestDataSeriesSource {
  KV_MAT_TYPE_HEADER()
  static const matApp::PropertyData* getPropertyDataPtr() { return &propertyData2; }
  const matApp::PropertyData& getPropertyData() const override { return propertyData2; }

  enum { SeriesCount = 9 };
  using Column = TestDataBase::Column;

  TestDataGroupBase();
  ~TestDataGroupBase() override;

  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) override;
  bool writeToRadioss(std::ofstream&, const MaterialWriterDS&) override { return false; }
  bool containTestData() override { return true; }
  /// Whether a series slot is free.
  bool canAddTestData() override;
  /// Shows the first hidden series, with whatever its table holds.
  void addTestData() override;
  /// Hides series 1 to 8; any other index hides series 0. The table keeps its rows.
  void removeTestData(int index) override;
  void initGphEditor() override;
  void onChanged(const matApp::Property* changed) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, const std::vector<double>& values,
                            kvUnit::UnitType unit) override;
  using MyMaterialProperty::setPropertyValueUnit;

  bool isTestDataHidden(int index) const;
  /// The name of series `index`; null above 8.
  const char* getTestDataNameByIndex(unsigned index) const;
  /// The slot of series `index` (series 0 above 8).
  matApp::PropertySubSeparator& getTestDataByIndex(unsigned index);
  /// Puts a whole series (row keys, x, y) into the first free slot.
  void addTestData(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                   kvUnit::UnitType unitX, kvUnit::UnitType unitY, kvUnit::UnitType unitZ);
  bool addTestDataIfPossible(int slot, const char* name, const std::vector<double>& x, const std::vector<double>& y,
                             const std::vector<double>& z, kvUnit::UnitType unitX, kvUnit::UnitType unitY,
                             kvUnit::UnitType unitZ);
  /// Copies the working record into series `index` and shows it.
  void updateTestDataByIndex(unsigned index);
  /// Copies the table of the named series into the working record; false when it has no curves.
  bool extractDataFromCoreTable(const char* name);
  /// Series data give no chart series.
  void ExtractDataToSeries(const QColor&, std::map<int, kvGph::CoreSeriesGroup*>&) override {}

  const Column& workingColumn(int i) const { return _working[i]; }

 protected:
  /// The working-record column a quantity of a record goes to (-1: none).
  virtual int columnOf(kvUnit::kvQuantity) const { return -1; }
  void setWorking(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                  kvUnit::UnitType ux, kvUnit::UnitType uy, kvUnit::UnitType uz);
  /// Fills a series table from three columns (consecutive equal keys make one row).
  void fillTable(kvGph::EditorCoreData& table, const Column* columns) const;
  void setHidden(int slot, bool hidden);

  matApp::PropertySubSeparator _series[SeriesCount];
  Column _working[3];
  const char* _names[SeriesCount] = {};

 private:
  static matApp::PropertyData propertyData2;
};

/// A series kind: its number, names and the quantities of its three columns.
class TestDataGroupKind : public TestDataGroupBase {
 public:
  void initialize() override;

 protected:
  struct Kind {
    MatPropertyType type;
    const char* name;
    const char* seriesNames[SeriesCount];
    int quantities[3];
    matApp::PropertyData* rows;
  };
  TestDataGroupKind(const Kind& kind, const std::vector<double>& x, const std::vector<double>& y,
                    const std::vector<double>& z, kvUnit::UnitType ux, kvUnit::UnitType uy, kvUnit::UnitType uz);
  int columnOf(kvUnit::kvQuantity quantity) const override;

  const Kind* _kind;
};

#define KV_TEST_DATA_GROUP_KIND(cls)                                                              \
  class cls : public TestDataGroupKind {                                                          \
    KV_MAT_PROPERTY_HEADER(cls)                                                                   \
    cls();                                                                                        \
    cls(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z, \
        kvUnit::UnitType unitX, kvUnit::UnitType unitY, kvUnit::UnitType unitZ);                  \
    static const Kind& kind();                                                                    \
  };

/// Stress over plastic strain; the plastic strain is always dimensionless.
KV_TEST_DATA_GROUP_KIND(UniaxialPlasticStrainTestData)
/// Shear relaxation modulus over time.
KV_TEST_DATA_GROUP_KIND(ViscoShearTestData)
/// Bulk relaxation modulus over time.
KV_TEST_DATA_GROUP_KIND(ViscoBulkTestData)

}  // namespace kvMat
