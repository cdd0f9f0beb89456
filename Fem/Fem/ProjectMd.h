#pragma once

#include <QString>
#include <boost/signals2.hpp>
#include <string>
#include <vector>

#include "CAEEnums.h"
#include "CAESystem.h"
#include "CAETypes.h"
#include "Project.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyVector.h"

namespace Md {

class MdGeometryGroup;
class MdStudy;

/// The project of a molecular-dynamics model: the settings of the LAMMPS system (dimension,
/// units, atom style, global boundaries, atom-modify settings, Newton's-third-law switches and
/// special-bond force fields), the key objects (geometry group, mesh group, study, solution),
/// the project folder and the project's group in the project file. The key objects are objects
/// of the project; the slots only point at them.
///
/// Every setting that reaches the LAMMPS input makes a solved solution out of date when it
/// changes, with or without a mesh group.
class ProjectMd : public Obj::Project {
  KV_PROPERTY_HEADER()

 public:
  static const char* DimensionEnums[];
  static const char* UnitsEnums[];
  static const char* LmpBoundaryEnums[];
  static const char* AtomStyleEnums[];
  static const char* AtomModifyEnums[];
  static const char* AtomModifyMapEnums[];

  ProjectMd();
  explicit ProjectMd(const std::string& name);
  ~ProjectMd() override;

  // --- storage (the project file and the JSON export) --------------------------------------
  /// The project's attributes and key-object ids, then the base's attributes and every object
  /// that no group object saves nested.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Restores the settings and every stored object; the key slots take the objects the stored
  /// ids name (a missing or mismatched id is reported as a warning and leaves its slot empty).
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void ExecuteAfterResume() override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}

  // --- model hooks ---------------------------------------------------------------------------
  void on_changed(const Obj::Property* property) override;
  /// Converts the objects to the display unit system, all but the step times of the domain
  /// conditions, which stay in the time unit of the LAMMPS units style.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederProjectMd"; }
  int check_input() override;
  void update(const std::string& message) override;
  bool collect_frontend_data() override;
  void setSpecificObjectState(Obj::KvObjectGroupType group, Interface::eKVObjectState state) override;
  void updatePropertyVisibility();
  void updateObjectsByProjectProp();

  // --- key objects ---------------------------------------------------------------------------
  /// Stores all five only when the geometry group, the study and the solution are given.
  void setKeyObjects(Obj::ProjectObject* geometryGroup, Obj::ProjectObject* second, Obj::ProjectObject* meshGroup,
                     Obj::ProjectObject* study, Obj::ProjectObject* solution);
  void setKeyObject(Obj::KvObjectGroupType group, Obj::ProjectObject* object);
  Obj::ProjectObject* getGeometryGroup() const { return mGeometryGroup; }
  Obj::ProjectObject* getSecondKeyObject() const { return mSecond; }
  Obj::ProjectObject* getMeshGroup() const { return mMeshGroup; }
  Obj::ProjectObject* getStudy() const { return mStudy; }
  Obj::ProjectObject* getSolution() const { return mSolution; }
  MdGeometryGroup* getMdGeometryGroup() const;
  MdStudy* getMdStudy() const;
  /// Whether the object's class is the registered class `className` or derives from it.
  static bool isOfClass(const Obj::ProjectObject* object, const char* className);

  // --- queries of the case model and the other molecular-dynamics objects --------------------
  int getDimensionType() const;
  int getDimension() const { return getDimensionType(); }
  /// The LAMMPS units style: 1 lj, 2 real, 3 metal, 4 si, 5 cgs, 6 electron, 7 micro, 8 nano; 0 else.
  int getUnits() const;
  int getAtomStyle() const;
  int getGlobalBoundaryType(int axis) const;
  void getAtomModifyData(kvCAE::MdAtomModify* record) const;
  void getSpecialBonds(kvCAE::MdSpecialBonds& record) const;
  std::vector<unsigned int> getUnsuppressedPartIds() const;
  double getInitialTemperatureValue() const;
  bool hasICObject(kvCAE::BCType type) const;
  unsigned int getMeshGrpId() const;
  /// False when a part's file fails to be written (or the project has no geometry group).
  bool exportSTLFile(const QString& path, const std::vector<unsigned int>& partIds, const QString& text);

  // --- folders -------------------------------------------------------------------------------
  /// "<application folder>/proj<id>", or empty without a project file.
  QString getProjectFolder() const;
  void setProjectFolder(const QString& folder);
  /// The project folder, made when missing (mode 0700, no link followed); an unsaved project
  /// is first saved to a temporary project file. Empty when there is none or it cannot be made.
  QString CreateProjectDirectoryIfNeed() const;

  bool isRestoring() const { return mRestoring; }

  // Members in declaration order.
  Obj::PropertyEnumType Dimension;
  Obj::PropertyEnumType Units;
  Obj::PropertyEnumType AtomStyle;
  Obj::PropertyEnumType GlobalBoundaryX;
  Obj::PropertyEnumType GlobalBoundaryY;
  Obj::PropertyEnumType GlobalBoundaryZ;
  Obj::PropertyEnumType AtomModify;
  Obj::PropertyEnumType MapType;
  Obj::PropertyInteger SortFrequency;
  Obj::PropertyFloatScientific BinSize;
  Obj::PropertyBoolean PairwiseReaction;
  Obj::PropertyBoolean BondedReaction;
  Obj::PropertyBoolean AmberBonds;
  Obj::PropertyBoolean CharmmBonds;
  Obj::PropertyBoolean DreidingBonds;
  Obj::PropertyBoolean FeneBonds;
  Obj::PropertyBoolean LJBonds;
  Obj::PropertyVector LJWeights;
  Obj::PropertyBoolean CoulombBonds;
  Obj::PropertyVector CoulombWeights;
  Obj::PropertyBoolean AngleBonds;
  Obj::PropertyBoolean DihedralBonds;
  Obj::PropertyBoolean OneFiveBonds;

 private:
  void initializeClass();
  std::vector<Obj::Property*> deckProperties();
  /// Gives the step tables of the domain conditions the time unit of the units style.
  void updateConditionTimeUnits();

  Obj::ProjectObject* mGeometryGroup = nullptr;
  Obj::ProjectObject* mSecond = nullptr;
  Obj::ProjectObject* mMeshGroup = nullptr;
  Obj::ProjectObject* mStudy = nullptr;
  Obj::ProjectObject* mSolution = nullptr;
  bool mRestoring = false;
  /// Set while a unit switch converts the objects.
  bool mConvertingUnits = false;
  // Empties the slot of a key object that the project removes, and lets the studies forget it.
  boost::signals2::scoped_connection mKeyObjectRemoved;
  /// Lets the conditions scoped to a part follow its suppression.
  boost::signals2::scoped_connection mSuppressionChanged;
};

}  // namespace Md
