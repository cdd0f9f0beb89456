#pragma once

#include <QString>
#include <string>
#include <vector>

#include "Project.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"

namespace Fem {

class ProjectFemHelper;

/// The project of a finite-element model: the project-wide choices (dimension, physics,
/// analysis, explicit solver, ambient temperature), the key objects (geometry group, coordinate
/// systems, mesh group, connections, study, solution), the project folder and the project's
/// group in the project file. The key objects are objects of the project; the slots only point
/// at them.
class ProjectFem : public Obj::Project {
  KV_PROPERTY_HEADER()

 public:
  static const char* DimensionEnums[];
  static const char* PhysicsEnums[];
  static const char* SolidAnalysisEnums[];
  static const char* ThermalAnalysisEnums[];
  static const char* EMAnalysisEnums[];
  static const char* CFDAnalysisEnums[];
  static const char* AcousticAnalysisEnums[];

  /// The registered class each key slot takes.
  static const char* const GeometryGroupClass;
  static const char* const CoordinateSystemsClass;
  static const char* const MeshGroupClass;
  static const char* const ConnectionsClass;
  static const char* const StudyClass;
  static const char* const SolutionClass;

  ProjectFem();
  explicit ProjectFem(const std::string& name);
  ~ProjectFem() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Restores the project's values and every stored object; the key slots take the objects
  /// whose stored id and class match (missing or mismatched ids are reported as warnings).
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederProjectFem"; }
  void ExecuteAfterResume() override;
  int check_input() override;
  void update(const std::string& message) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  bool collect_frontend_data() override;
  void setSpecificObjectState(Obj::KvObjectGroupType group, Interface::eKVObjectState state) override;

  // --- physics and analysis --------------------------------------------------------------
  int getPhysicsType() const;
  int getAnalysisType() const;
  int getDimensionType() const;
  int getDimension() const;
  bool isStructuralAnalysis() const { return getPhysicsType() == 1; }
  bool isThermalAnalysis() const { return getPhysicsType() == 2; }
  bool isFluidAnalysis() const { return getPhysicsType() == 5; }
  bool isMagneticAnalysis() const { return getPhysicsType() == 3 && getAnalysisType() == 10; }
  bool isStructuralModal() const { return getPhysicsType() == 1 && AnalysisType.get_value() == 2; }
  bool isStructuralTransient() const { return getPhysicsType() == 1 && AnalysisType.get_value() == 1; }
  bool IsTransientAnalysis() const;
  bool useExplicitSolver() const { return Explicit.get_value(); }
  void updateAnalysisTypesByPhysicsType();
  void updateObjectsByPhysicsAnalysis();

  // --- key objects -------------------------------------------------------------------------
  void setKeyObjects(Obj::ProjectObject* geometry, Obj::ProjectObject* coordinateSystems,
                     Obj::ProjectObject* mesh, Obj::ProjectObject* connections,
                     Obj::ProjectObject* study, Obj::ProjectObject* solution);
  void setKeyObject(Obj::KvObjectGroupType group, Obj::ProjectObject* object);
  Obj::ProjectObject* getGeometryGroup() const { return mGeometryGroup; }
  Obj::ProjectObject* getCoordinateSystems() const { return mCoordinateSystems; }
  Obj::ProjectObject* getMeshGroup() const { return mMeshGroup; }
  Obj::ProjectObject* getConnections() const { return mConnections; }
  Obj::ProjectObject* getStudy() const { return mStudy; }
  Obj::ProjectObject* getSolution() const { return mSolution; }
  /// Whether the object's class is the registered class `className` or derives from it.
  static bool isOfClass(const Obj::ProjectObject* object, const char* className);

  std::vector<unsigned int> getUnsuppressedPartIds() const;
  void exportSTLFile(const QString& directory, const std::vector<unsigned int>& partIds,
                     const QString& fileName);
  unsigned int getMeshGrpId() const;

  // --- the project folder ----------------------------------------------------------------
  /// "<application folder>/proj<id>", or empty without a project file.
  QString getProjectFolder() const;
  /// The project folder, made when missing (mode 0700, no link followed); an unsaved project
  /// is first saved to a temporary project file. Empty when there is none or it cannot be made.
  QString CreateProjectDirectoryIfNeed() const;
  void setProjectFolder(const QString& path);

  bool isRestoring() const { return mRestoring; }
  ProjectFemHelper* getHelper() const { return mHelper; }

  Obj::PropertyEnumType Dimension;
  Obj::PropertyEnumType PhysicsType;
  Obj::PropertyEnumType AnalysisType;
  Obj::PropertyBoolean Explicit;
  Obj::PropertyFloatScientific AmbientTemperature;

  /// The ambient temperature goes into the new unit system with the objects' quantities.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;

 private:
  /// The temperature unit the ambient temperature is held in: that of the unit system when the
  /// project was made or read, then of each unit system it is converted into.
  kvUnit::UnitType mAmbientUnit = kvUnit::UNIT_NONE;
  void initializeClass();
  void refreshObject(Obj::ProjectObject* object);
  void announceProperties();
  std::vector<Obj::ProjectObject*> keyObjects() const;
  /// Gives a valid solution the state and solved state 2 (results out of date).
  void outdateSolution(Interface::eKVObjectState state);

  Obj::ProjectObject* mGeometryGroup = nullptr;
  Obj::ProjectObject* mCoordinateSystems = nullptr;
  Obj::ProjectObject* mMeshGroup = nullptr;
  Obj::ProjectObject* mConnections = nullptr;
  Obj::ProjectObject* mStudy = nullptr;
  Obj::ProjectObject* mSolution = nullptr;
  ProjectFemHelper* mHelper = nullptr;
  bool mRestoring = false;
  /// Empties the slot of a key object the project removes (ended before the base goes).
  boost::signals2::scoped_connection mKeyObjectRemoved;
  /// Lets the conditions scoped to a part follow its suppression.
  boost::signals2::scoped_connection mSuppressionChanged;
};

}  // namespace Fem
