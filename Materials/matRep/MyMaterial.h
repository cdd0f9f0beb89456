#pragma once

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <boost/signals2.hpp>
#include <fstream>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "MaterialWriterDS.h"
#include "MyMaterialBase.h"
#include "PropertyContainer.h"
#include "ProjectObject.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvGph {
class CoreSeriesGroup;
}

namespace kvMat {

class MyMaterialProperty;

/// What a test-data property (the test-data tables of the elastic family) gives the charts: one
/// series group per row of its sub-table, keyed by the row number.
class TestDataSeriesSource {
 public:
  virtual ~TestDataSeriesSource() = default;
  virtual void ExtractDataToSeries(const QColor& colour,
                                   std::map<int, kvGph::CoreSeriesGroup*>& groups) = 0;
};

/// A numbered, named collection of material properties, at most one per kind. The material
/// owns its properties.
class MyMaterial : public MyMaterialBase, public matApp::PropertyContainer {
 public:
  using PropertyMap = std::unordered_map<MatPropertyType, MyMaterialProperty*, MatPropHash>;

  MyMaterial();
  MyMaterial(unsigned id, const QString& name);
  MyMaterial(const MyMaterial& other);
  MyMaterial& operator=(const MyMaterial& other);
  ~MyMaterial() override;

  // MyMaterialBase
  bool hasProperty(MatPropertyType kind) const override;
  bool hasProperty(const std::vector<MatPropertyType>& kinds) const override;
  bool getPropertyValue(MatPropertyType kind, const char* subName, SeparatorVariantType& cellType,
                        double& value, std::vector<double>& column1,
                        std::vector<double>& column2) override;
  bool writeToSolver(std::ofstream& out, kvCAE::eSolverType solver, kvCAE::ePhysicsType physics,
                     unsigned materialId, unsigned unitId = 0) override;
  bool write_palace_json(nlohmann::json& out) override;
  bool write_ngsolve_json(nlohmann::json& out) override;
  bool hasViscoPlastic() const override;

  virtual void Free() {}
  virtual bool hasUnsuppressedProperty(MatPropertyType kind) const;
  virtual bool hasUnsuppressedProperty(const std::vector<MatPropertyType>& kinds) const;
  virtual MyMaterialProperty* getMatProperty(MatPropertyType kind) const;
  void onChanged(const matApp::Property*) override {}

  void addMatProperty(MatPropertyType kind, MyMaterialProperty* property);
  void removeMatProperty(MatPropertyType kind);
  void removeMatProperties();
  void clear() { removeMatProperties(); }
  const PropertyMap& getProperties() const { return _mapProperties; }
  /// The held kinds in the fixed order of decks and database files: elastic and hyperelastic
  /// kinds first, then every other kind in ascending number.
  std::vector<MatPropertyType> orderedKinds() const;
  bool HasTestData(const std::vector<MatPropertyType>& kinds) const;
  matApp::PropertyContainer* getObject(const char*) const { return nullptr; }

  void setPropertyValue(MatPropertyType kind, const char* subName, SeparatorVariantType cellType,
                        double value, const std::vector<double>& column1,
                        const std::vector<double>& column2);
  bool getYoungsModulus(double& value, long& unitIndex);

  Interface::eKVObjectState checkInputs();
  void onChangedProperty(const MyMaterialProperty* property, const matApp::Property* changed);
  void addCurveFittingProperty() { checkInputs(); }
  void checkMutualExclusion(MatPropertyType kind);

  int getPrimaryStructuralPropGrp() const;
  bool queryMatPropStatics(std::vector<MatPropertyType>& plasticKinds,
                           std::vector<MatPropertyType>& hyperKinds,
                           std::vector<MatPropertyType>& elasticKinds,
                           std::vector<MatPropertyType>& fluidKinds,
                           std::vector<MatPropertyType>& eosKinds,
                           std::vector<MatPropertyType>& failureKinds,
                           std::vector<MatPropertyType>& thermalKinds) const;
  /// The first kind of the group, in group order, that the material holds unsuppressed;
  /// Undefined when it holds none.
  MatPropertyType filterMatProp(const std::vector<MatPropertyType>& group) const;

  /// OpenRadioss function and table numbers: number × 1000 plus a running counter. The counters
  /// start again at each deck write (resetFuncTableIDs); a counter that reaches 1000, or a
  /// number that overflows, gives 0 and marks the write as failed (idOverflow).
  /// The case's stress-free temperature in kelvin, handed to the property writers (NaN: none).
  void setStressFreeTemperature(double kelvin) { _dStressFreeTemperature = kelvin; }
  double getStressFreeTemperature() const { return _dStressFreeTemperature; }
  /// The lowest and the highest temperature of the case, in kelvin (the deck's temperature unit),
  /// handed to the property writers (NaN: none).
  void setCaseTemperatures(double lowest, double highest) {
    _dLowestTemperature = lowest;
    _dHighestTemperature = highest;
  }
  double getLowestCaseTemperature() const { return _dLowestTemperature; }
  double getHighestCaseTemperature() const { return _dHighestTemperature; }
  /// The one temperature in kelvin at which the Elmer section reads its tables, written as
  /// their values there (NaN: written as tables).
  void setTableTemperature(double kelvin) { _dTableTemperature = kelvin; }
  double getTableTemperature() const { return _dTableTemperature; }
  unsigned genFuncID();
  unsigned genTableID();
  void resetFuncTableIDs();
  bool idOverflow() const { return _bIdOverflow; }

  static bool isHyperelasticTestData(MatPropertyType kind);
  std::vector<MatPropertyType> getHyperelasticTestDataTypes() const;
  void getAllTestData(const std::vector<MatPropertyType>& kinds, const std::vector<QColor>& colours,
                      std::vector<double>& keys, std::map<unsigned, kvGph::CoreSeriesGroup*>& groups);

  // Solver blocks. Each writes in the deck's unit system (unitId, a kvUnit::UnitSystemType
  // number; 0 is the units hub's current system), with temperatures in kelvin. A material whose
  // check is not valid, or whose data a solver cannot take, is refused: false and an error on the
  // console; the caller discards the deck.
  bool writeToFrontISTR(std::ofstream& out, kvCAE::ePhysicsType physics, unsigned blockNumber,
                        unsigned unitId = 0);
  /// One block per part that uses the material, each named after its part ("ID_<part>"), so
  /// that every MATERIAL= of the mesh finds its block.
  bool writeToFrontISTR(std::ofstream& out, kvCAE::ePhysicsType physics,
                        const std::vector<unsigned>& partIds, unsigned unitId = 0);
  bool writeElasticCommand(std::ofstream& out);
  bool writePlasticCommand(std::ofstream& out);
  bool writeHyperelasticCommand(std::ofstream& out);
  bool writeViscoCommand(std::ofstream& out);
  bool writeCreepCommands(std::ofstream& out);
  bool writeExpansionCommand(std::ofstream& out);
  /// The block of a material file; refused where an active mechanical model (a plasticity, a creep
  /// law, a hyperelastic model, a relaxation series) has no card in it.
  bool writeToAbaqus(std::ofstream& out, kvUnit::UnitSystemType unitSystem,
                     unsigned blockNumber = 0);
  /// The Elmer Material section, numbered `sectionNumber` (0: the material's id); refused where an
  /// active mechanical model has no keywords in it.
  bool writeToElmer(std::ofstream& out, kvUnit::UnitSystemType unitSystem, unsigned sectionNumber = 0);
  bool writeToRadioss(std::ofstream& out, kvUnit::UnitSystemType unitSystem);
  bool writeToRadioss(std::ofstream& out, MatPropertyType kind, const MaterialWriterDS& record);
  bool writeToOpenFoam(std::ofstream&, kvCAE::ePhysicsType, unsigned) { return false; }
  bool writeToSu2(std::ofstream&, kvCAE::ePhysicsType, unsigned) { return false; }
  bool writeToLsDyna(std::ofstream& out, kvUnit::UnitSystemType unitSystem);
  bool writeToAnsys(std::ofstream& out, kvUnit::UnitSystemType unitSystem);
  static void writeParameterLine(const std::vector<double>& values, std::ofstream& out);
  bool getMatPropertyValue(MatPropertyType kind, const char* subName, double& value);
  bool getElastiticyCoefficient(MatPropertyType kind, std::vector<double>& coefficients);

  /// The material's record in the material database file (properties in the fixed order).
  void createKorvanMatDB(QDomDocument& doc, QDomElement& materialElement,
                         std::map<std::pair<MatPropertyType, kvUnit::UnitType>, QString>& propertyIds,
                         std::map<std::pair<kvUnit::kvQuantity, kvUnit::UnitType>, QString>& parameterIds,
                         unsigned& propertyCounter, unsigned& parameterCounter);

  MaterialType getMaterialType() const { return _eMaterialType; }
  void setMaterialType(MaterialType type) { _eMaterialType = type; }

  boost::signals2::signal<void(Interface::eKVObjectState)> _sigObjectState;
  /// A change of what the material gives a solver: a property added, removed or copied in, or a
  /// value of one changed. A unit switch, which only re-expresses a value, is none.
  boost::signals2::signal<void()> _sigChanged;

 protected:
  double _dStressFreeTemperature = std::numeric_limits<double>::quiet_NaN();
  double _dLowestTemperature = std::numeric_limits<double>::quiet_NaN();
  double _dHighestTemperature = std::numeric_limits<double>::quiet_NaN();
  double _dTableTemperature = std::numeric_limits<double>::quiet_NaN();
  void copyPropertiesFrom(const MyMaterial& other);
  /// writeToAbaqus; `elasticCard` tells whether an elastic or hyperelastic property wrote its card,
  /// and `uncarded` names an active hyperelastic, plasticity, creep or viscoelastic property that
  /// wrote none (empty when every one of them did).
  bool writeAbaqusBlock(std::ofstream& out, kvUnit::UnitSystemType unitSystem, unsigned blockNumber,
                        bool& elasticCard, std::string* uncarded = nullptr);
  /// writeToElmer; `elasticity` tells whether an elastic property wrote its Youngs Modulus, and
  /// `unwritten` names an active hyperelastic, plasticity, creep or viscoelastic property that
  /// wrote nothing (empty when every one of them did).
  bool writeElmerBlock(std::ofstream& out, kvUnit::UnitSystemType unitSystem, unsigned sectionNumber,
                       bool& elasticity, std::string* unwritten = nullptr);
  /// False (with the error said) when two elasticities are active, of which the Elmer section,
  /// taking the isotropic constants alone, would carry at most one.
  bool elmerTakesTheElasticity();

  MaterialType _eMaterialType = 0;
  PropertyMap _mapProperties;
  unsigned _uiFuncCounter = 0;
  unsigned _uiTableCounter = 0;
  bool _bIdOverflow = false;
};

}  // namespace kvMat
