/*
 * Gives the material property kinds one shared interface for values, units, editor tables,
 * database records and solver export. On loading, resumePropertyMatDB reads the records below an
 * element, passes each parsed number or column to setPropertyValueUnit, and then calls
 * updateAfterResume. On saving, records share an id map and a counter that the caller supplies, so
 * both have to last for the whole save. On export, MyMaterial goes through its unsuppressed
 * properties and calls a writeTo method on them, and the bool that comes back decides whether the
 * block is accepted. Most virtuals have a do-nothing default, so a subclass overrides just what it
 * supports.
 */
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <bitset>
#include <fstream>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "MaterialWriterDS.h"
#include "MyMaterialPropertyBase.h"
#include "PropertyContainer.h"
#include "PropertyStandard.h"
#include "ProjectObject.h"
#include "TableEnumerations.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvUnit::Utilities {
class UnitBase;
class Temperature;
class Pressure;
}  // namespace kvUnit::Utilities

namespace kvGph {
class EditorCoreData;
class RawTableDS;
}  // namespace kvGph

namespace kvMat {

class MyMaterial;

/// The base of every material property. Its header row is the value (a number or a table), the
/// unit selector of that value and the suppress flag, all registered under the property's name.
class MyMaterialProperty : public MyMaterialPropertyBase, public matApp::PropertyContainer {
 public:
  using ExecResult = const void*;
  // Shared by all properties as the result of the default execute(). The type is an opaque
  // pointer, so a caller can compare it but learns nothing by reading through it.
  static ExecResult StdReturn;

  MyMaterialProperty();
  MyMaterialProperty(MatPropertyType kind, const char* name, SeparatorVariantType cellType);

  // MyMaterialPropertyBase
  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& column1, std::vector<double>& column2) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity,
                                           const char* subName) const override;
  kvGph::EditorCoreData* getCoreTableData(const char* subName) override;
  ~MyMaterialProperty() override;

  matBase::Type getTypeId() const override;
  const matApp::PropertyData& getPropertyData() const override;

  virtual void Free() {}
  virtual void setPropertyValueByName(const char* subName, SeparatorVariantType cellType,
                                      double value, const std::vector<double>& column1,
                                      const std::vector<double>& column2);
  // Copy construction and assignment are deleted in MyMaterialPropertyBase, so this is the way to
  // duplicate a property's content. The argument has the base type: an override must establish
  // what kind it was given before it reads fields of its own class.
  virtual void deepCopy(const MyMaterialProperty& other);
  virtual Interface::eKVObjectState checkInputs();
  virtual bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                    kvGph::TableChangePropAspect aspect,
                                    SeparatorVariantType cellType, double value,
                                    kvUnit::UnitType unit);
  // The unit that the property's constants are entered in. The FrontISTR creep writer takes
  // UNIT_NONE as "no conversion" and uses a stress factor of 1, so a law whose constants carry a
  // stress unit must override this.
  virtual kvUnit::UnitType getUnitType() const { return kvUnit::UNIT_NONE; }
  // The type of details is the same as ParameterIdMap, spelled out because that alias is declared
  // further down. It can therefore be handed, together with count, straight to
  // saveMetaPropParameter.
  virtual void savePropertyMatDB(QDomDocument& doc, QDomElement& element,
                                 std::map<std::pair<kvUnit::kvQuantity, kvUnit::UnitType>, QString>& details,
                                 unsigned int& count);
  // An override that replaces the base version must itself call resumeMetaPropParameter and then
  // updateAfterResume, or the stored parameters are not applied and the follow-up step does not
  // run.
  virtual void resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element);
  virtual void updateAfterResume() {}
  // MyMaterial calls this for the plasticity model alone and writes the other FrontISTR commands
  // itself. The elastic lines are already in the file by then, so false makes the whole block fail
  // with the message that the model has no FrontISTR form.
  virtual bool writeToFrontISTR(std::ofstream& out, const MaterialWriterDS& data);
  // For a hyperelastic, elastic, plastic or non-ALE fluid kind, true means that a material law was
  // written. MyMaterial refuses two such laws in one material, so a card that only adds to a law
  // must not come from one of these kinds with true. For failure and thermal kinds the result is
  // ignored, and a problem has to be reported through data.failed, which can be set through the
  // const reference.
  virtual bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data);
  // Returns true only when a card was written. True from an elastic or hyperelastic kind counts as
  // the material's one elasticity. False from a hyperelastic, plasticity, creep or viscoelastic
  // kind gets the property named as missing, which stops a structural deck. An attempt that went
  // wrong is told apart by data.failed.
  virtual bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data);
  // True from an elastic kind is taken as proof that the section holds a Youngs Modulus, without
  // which a structural study is refused. Return it only after that keyword is out.
  virtual bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data);
  // Only the forward declaration of nlohmann::json is included here, so a source file that
  // overrides or calls this with a real object needs the full JSON header.
  virtual bool write_palace_json(nlohmann::json& config);
  virtual bool write_ngsolve_json(nlohmann::json& config);
  // The defaults from here to removeTestData describe a property with neither a curve fit nor test
  // data. A subclass that returns true here should override the related methods too: the inherited
  // solveCurveFitting does no work and returns 0, and the inherited copy reports false.
  virtual bool containCurveFitting() { return false; }
  virtual void showCurveFitting() {}
  virtual void hideCurveFitting() {}
  virtual bool isCurveFittingHidden() { return true; }
  virtual int solveCurveFitting() { return 0; }
  virtual bool copyCalculatedValuesToProperty() { return false; }
  virtual bool containTestData() { return false; }
  virtual bool canAddTestData() { return false; }
  virtual void addTestData() {}
  virtual void removeTestData(int) {}
  virtual void initialize();
  virtual void initGphEditor() {}
  // Forwards to the virtual execute(), so a subclass normally puts its calculation there and both
  // entry points pick it up. Neither default touches the status bits.
  virtual ExecResult recompute() { return execute(); }
  virtual ExecResult execute() { return StdReturn; }
  void onChanged(const matApp::Property* changed) override;
  // The database reader delivers a "float" record here and a "table" record to the vector overload
  // below. These defaults discard the value without a message, so a kind that stores parameters
  // must override the forms it saves. In C++, overriding just one hides the other for calls made
  // through the subclass type.
  virtual void setPropertyValueUnit(kvUnit::kvQuantity, double, kvUnit::UnitType) {}
  virtual void setPropertyValueUnit(kvUnit::kvQuantity, const std::vector<double>&,
                                    kvUnit::UnitType) {}

  static void* create();
  static void init();
  static matBase::Type getClassTypeId();
  // Static, so it gives this class's own table whatever the object's real type is. Code that holds
  // an object should ask the virtual getPropertyData().
  static const matApp::PropertyData* getPropertyDataPtr() { return &propertyData2; }

  MyMaterial* getParentMat() const { return _pcParentMat; }
  void setParentMat(MyMaterial* material);
  // This getter and the two below hand out pointers to members, not copies. Changes act on the
  // property directly, and the pointers die with it and must not be deleted.
  matApp::PropertySeparatorVariant* getSeparatorProperty() { return &_propSeparator; }
  matApp::PropertyUnitEnum* getSeparatorUnit() { return &_propSeparatorUnit; }
  matApp::PropertyCheckbox* getSuppressProperty() { return &_propSuppress; }
  // The solver writers skip a suppressed property, and it does not count when they look for two
  // properties that would write the same card.
  bool isSuppressed() const { return _propSuppress.getValue(); }
  // Sets bit 0 alone, so isTouched() turns true while isRecomputeNeeded() stays as it was.
  void touch() { _ulStatusBits.set(0); }
  bool isTouched() const { return _ulStatusBits.test(0); }
  bool isRecomputeNeeded() const { return _ulStatusBits.test(8); }
  // Sets both bits, so the property also reads as touched: from a cleared state the bitset becomes
  // 1 + 256 = 257.
  void enforceRecompute() {
    _ulStatusBits.set(0);
    _ulStatusBits.set(8);
  }
  void setSeperatorCellType(SeparatorVariantType cellType);
  // Reads the type held by the header row's value, not the field _eCellType.
  SeparatorVariantType getSeparatorCellType() const { return _propSeparator.getCellType(); }
  MatPropertyType getMatPropType() const { return _eMatPropType; }
  // Starts as the unset marker. Test it with isUnset() before calculating with it.
  double getDefaultValue() const { return _dDefaultValue; }
  kvUnit::UnitType getDefaultUnit() const { return _eDefaultUnit; }
  kvUnit::UnitType getDefaultTempUnit() const { return _eDefaultTempUnit; }
  bool isTableSync() const { return _bTableSync; }
  void setTableSync(bool sync) { _bTableSync = sync; }
  // The map is read-only but the tables it points to are not. Because setSubTable deletes the
  // table it replaces, a pointer taken from here must not be kept across such a call.
  const std::map<std::string, kvGph::EditorCoreData*>& getSubTables() const { return _mapSubTableData; }
  /// Stores a sub-property table (the property owns it; one held before is deleted).
  void setSubTable(const std::string& name, kvGph::EditorCoreData* table);
  kvUnit::Utilities::Temperature* getTempUnit() const { return _pcTempUnit; }
  kvUnit::Utilities::Pressure* getPressureUnit() const { return _pcPressureUnit; }
  const std::vector<const char*>& getTempUnitNames() const { return _vecTempUnitNames; }
  const std::vector<const char*>& getPressureUnitNames() const { return _vecPressureUnitNames; }

  void onUnitsChanged(const matApp::Property* changedUnit, matApp::PropertyFloat& value,
                      matApp::PropertyUnitEnum& unit, kvUnit::Utilities::UnitBase* converter,
                      kvGph::EditorCoreData* table, int column);
  void onUnitsChanged(const matApp::Property* changedUnit, matApp::PropertySeparatorVariant& value,
                      matApp::PropertyUnitEnum& unit, kvUnit::Utilities::UnitBase* converter,
                      int column);

  // Database records.
  using PropertyIdMap = std::map<std::pair<MatPropertyType, kvUnit::UnitType>, QString>;
  using ParameterIdMap = std::map<std::pair<kvUnit::kvQuantity, kvUnit::UnitType>, QString>;
  static QString generatePropertyMetadataString(MatPropertyType kind, kvUnit::UnitType unit,
                                                PropertyIdMap& ids, unsigned& counter);
  static QString generateParameterMetadataString(kvUnit::kvQuantity quantity, kvUnit::UnitType unit,
                                                 ParameterIdMap& ids, unsigned& counter);
  /// Database records keep 17 significant digits, so every double reads back bit for bit.
  static void saveMetaPropParameter(QDomDocument& doc, QDomElement& parent,
                                    kvUnit::kvQuantity quantity, double value,
                                    kvUnit::UnitType unit, ParameterIdMap& ids, unsigned& counter);
  static void saveMetaPropParameter(QDomDocument& doc, QDomElement& parent,
                                    kvUnit::kvQuantity quantity, const std::vector<double>& values,
                                    kvUnit::UnitType unit, ParameterIdMap& ids, unsigned& counter);
  // The unnamed dependency argument is not stored. The record is the same as the one from
  // saveMetaPropParameter.
  static void writeParameterMetadataByProperty(QDomDocument& doc, QDomElement& parent,
                                               kvUnit::kvQuantity quantity, double value,
                                               kvUnit::UnitType unit, ParameterIdMap& ids,
                                               unsigned& counter, kvGph::VariableDependency);
  static void writeParameterMetadataByProperty(QDomDocument& doc, QDomElement& parent,
                                               kvUnit::kvQuantity quantity,
                                               const std::vector<double>& values,
                                               kvUnit::UnitType unit, ParameterIdMap& ids,
                                               unsigned& counter, kvGph::VariableDependency);
  /// Applies every parameter record below the element. A number that does not read leaves its
  /// parameter as it was and is reported as a warning.
  void resumeMetaPropParameter(int revision, const QDomDocument& doc, const QDomElement& propertyData);
  static kvUnit::UnitType getUnitFromMatDB(const QDomDocument& doc, const QString& parameterId);
  static kvUnit::UnitType findUnitTypeFromDetails(const QDomDocument& doc, const QString& tagName,
                                                  const QString& id);
  /// The numbers of a "table" text; `ok` turns false when a part is not a number (it is then
  /// left out).
  static std::vector<double> parseValuesFromString(const QString& text, bool* ok = nullptr);
  /// The number a record's text holds; *ok false for a text that is no finite number ("nan" and
  /// "inf" included: no value of a material is either).
  static double readDbNumber(const QString& text, bool* ok);
  /// A number as database records hold it (17 significant digits).
  static QString dbNumber(double value);

  // Editor tables.
  bool getTableDataBySubPropertyName(const char* subName, kvUnit::UnitType& xUnit,
                                     kvUnit::UnitType& yUnit, std::vector<double>& xValues,
                                     std::vector<double>& yValues);
  kvGph::EditorCoreData* createThermalExpansionEditorTableData(double value, kvUnit::UnitType unit);
  kvGph::EditorCoreData* createThermalConductivityEditorTableData(double value, kvUnit::UnitType unit);
  kvGph::EditorCoreData* createElectricalConductivityEditorTableData(double value,
                                                                     kvUnit::UnitType unit);
  kvGph::EditorCoreData* createResistivityEditorTableData(double value, kvUnit::UnitType unit);
  kvGph::EditorCoreData* createDimensionlessEditorTableData(kvUnit::kvQuantity first,
                                                            kvUnit::kvQuantity second, double value);
  // The map holds one entry for each key, so rows with an equal key cannot both appear in it; the
  // vector form below has no such limit.
  void extractTestData(std::map<double, kvGph::RawTableDS*>& rows);
  bool extractTestData(std::vector<kvGph::RawTableDS*>& rows);

  /// Sets up the header row of a property class: the value, its unit selector over the unit
  /// names and the suppress flag, registered under the property's name (types 0, 32, 64).
  void registerHeaderRow(matApp::PropertyData& table, const std::vector<const char*>& unitNames,
                         int unitIndex);

 protected:
  kvGph::EditorCoreData* createValueTable(kvUnit::kvQuantity first, kvUnit::UnitType firstUnit,
                                          kvUnit::kvQuantity second, kvUnit::UnitType secondUnit,
                                          double value);

  matApp::PropertySeparatorVariant _propSeparator;
  matApp::PropertyUnitEnum _propSeparatorUnit;
  matApp::PropertyCheckbox _propSuppress;
  std::bitset<64> _ulStatusBits;
  kvUnit::Utilities::Temperature* _pcTempUnit = nullptr;
  // Holds pointers, not characters: the text they point to must stay alive as long as this list,
  // or any copy of it, is in use.
  std::vector<const char*> _vecTempUnitNames;
  kvUnit::Utilities::Pressure* _pcPressureUnit = nullptr;
  std::vector<const char*> _vecPressureUnitNames;
  MyMaterial* _pcParentMat = nullptr;
  MatPropertyType _eMatPropType{};
  SeparatorVariantType _eCellType = Group;
  double _dDefaultValue = unsetValue();
  kvUnit::UnitType _eDefaultUnit{};
  kvGph::EditorCoreData* _pcCoreTableData = nullptr;
  std::map<std::string, kvGph::EditorCoreData*> _mapSubTableData;
  kvUnit::UnitType _eDefaultTempUnit{};
  bool _bTableSync = true;

 private:
  void initializeBase();
  void releaseUnitNames();

  static matBase::Type classTypeId;
  static matApp::PropertyData propertyData2;
};

}  // namespace kvMat
