#pragma once

#include <QString>
#include <fstream>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "CAEEnums.h"
#include "MatTypes.h"

namespace kvMat {

/// The material as the case model holds it: a number, a name and the queries and writers below.
/// The base's own operations answer false and change nothing.
class MyMaterialBase {
 public:
  MyMaterialBase();
  MyMaterialBase(const MyMaterialBase&) = delete;
  MyMaterialBase& operator=(const MyMaterialBase&) = delete;

  virtual bool hasProperty(MatPropertyType kind) const;
  virtual bool hasProperty(const std::vector<MatPropertyType>& kinds) const;
  virtual bool getPropertyValue(MatPropertyType kind, const char* subName,
                                SeparatorVariantType& cellType, double& value,
                                std::vector<double>& column1, std::vector<double>& column2);
  /// Writes the material's block for the solver in the deck's unit system (unitId, a
  /// kvUnit::UnitSystemType number; 0 means the units hub's current system).
  virtual bool writeToSolver(std::ofstream& out, kvCAE::eSolverType solver,
                             kvCAE::ePhysicsType physics, unsigned materialId,
                             unsigned unitId = 0);
  virtual bool write_palace_json(nlohmann::json& out);
  virtual bool write_ngsolve_json(nlohmann::json& out);
  virtual bool hasViscoPlastic() const;
  virtual ~MyMaterialBase();

  unsigned getId() const { return _uiId; }
  void setId(unsigned id) { _uiId = id; }
  const QString& getName() const { return _sName; }
  void setName(const QString& name) { _sName = name; }
  const QString& getLibraryName() const { return _sLibraryName; }
  void setLibraryName(const QString& name) { _sLibraryName = name; }
  int getLibraryGroup() const { return _iLibraryGroup; }
  void setLibraryGroup(int group) { _iLibraryGroup = group; }

 protected:
  unsigned _uiId = 0;
  QString _sName;
  QString _sLibraryName;
  int _iLibraryGroup = 0;
};

}  // namespace kvMat
