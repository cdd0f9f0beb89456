#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Hdf5Resource.h"
#include "KVObjectState.h"
#include "PropertyBoolean.h"
#include "PropertyDS.h"
#include "PropertyInteger.h"
#include "PropertyString.h"
#include "TableDataPersistencyType.h"
#include "kvUnitTypes.h"

class Hdf5Group;
class pqAnimationScene;

namespace Json {
class Value;
}

namespace kvGph {
class EditorCoreData;
}

namespace Obj {

class Project;
class ProjectObject;

/// The groups of objects whose state a project can reset at once.
enum KvObjectGroupType : std::int32_t {
  GeometryGroupType = 0,
  MeshGroupType = 1,
  StudyGroupType = 2,
  SolutionGroupType = 3,
  ConnectionsGroupType = 4
};

/// The failure record of an object's run; a null record means success.
class ProjectObjectExecReturn {
 public:
  explicit ProjectObjectExecReturn(const char* why = nullptr, ProjectObject* failed = nullptr)
      : reason(why ? why : ""), object(failed) {}

  std::string reason;
  ProjectObject* object;
};

/// The base of every model object: a property container with an id, a label, a suppression
/// and a child flag, an object state, the project that holds it and the table of quantities
/// that it owns. The project recomputes it (execute), stores it in the project file
/// (save/resume) and converts it when the unit system changes.
///
/// Saving: `save(writer, path)` takes the parent's group; the object writes its group
/// parent + "/Obj" + id, starting with "ClassType". A subclass that writes attributes of its
/// own does so in its own group and then calls its parent class's save with that group's path,
/// which then writes only the common attributes.
class ProjectObject : public PropertyDS {
  KV_PROPERTY_HEADER()

 public:
  /// Bits of mStatusBits.
  enum StatusBit : unsigned int {
    Touched = 0,    // must be executed at the next recompute
    Error = 1,      // the last execution failed
    New = 2,        // set by the project when it adds the object
    Executing = 3,  // inside refresh
    Adding = 4,     // its addition to a project (or move into one) is under way
    Removing = 5,   // its removal from its project is under way
    Announcing = 6  // a change of one of its properties is being announced to the project's slots
  };

  ProjectObject();
  ~ProjectObject() override;

  std::uint32_t get_memory_usage() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Property* property) override;
  void on_change_before(const Property* property) override;

  virtual const char* get_viewfeeder_name() const;
  virtual ProjectObjectExecReturn* refresh();
  virtual void refreshProperties(bool all);
  virtual void initPropertiesAfterCreation();
  virtual bool always_run() const;
  virtual void on_break_object_link(ProjectObject* object);
  virtual int check_input();
  virtual void ExecuteAfterCreation();
  virtual void ExecuteAfterResume();
  virtual kvGph::EditorCoreData* getCoreTableData(unsigned int index = 0, const char* name = nullptr);
  virtual void deepCopy(const ProjectObject& other);
  virtual void save_jsonDB(Json::Value& value);
  virtual void load_jsonDB(Json::Value& value);
  virtual void onUnitsChanged(const kvUnit::UnitSystemsDS& units);
  virtual void childChanged(ProjectObject* child);
  virtual void setObjectState(Interface::eKVObjectState state);
  virtual pqAnimationScene* getAnimationScene() const;
  virtual ProjectObjectExecReturn* execute();
  virtual void notifyChange(const Property* property);
  virtual void on_project_restored();
  virtual void on_configuring_project();
  /// The objects that this object saves nested inside its own group, in the order it saves
  /// them; the project saves every other object at its own level. None in the base.
  virtual std::vector<ProjectObject*> get_nested_objects() const;

  unsigned int getObjectId() const { return static_cast<unsigned int>(ID.get_value()); }
  void setObjectId(unsigned int id) { ID.set_value(static_cast<long>(id)); }
  void setObjectIdNoEvent(unsigned int id) { ID.set_value_no_event(static_cast<long>(id)); }
  void setObjectName(const std::string& name);
  const char* getObjectName() const { return Label.get_value(); }
  void suppress() { Suppressed.set_value(true); }
  void unsuppress() { Suppressed.set_value(false); }
  bool isSuppressed() const { return Suppressed.get_value(); }
  void setChild() { IsChild.set_value(true); }
  void unsetChild() { IsChild.set_value(false); }
  Interface::eKVObjectState getObjectState() const { return mObjectState; }
  /// Sets the object's flag; in a project the project's modified flag follows: set with it,
  /// and cleared only when no other object of the project is still modified.
  void setDirty(bool dirty);
  bool getDirty() const { return mDirty; }
  /// Marks the object saved, leaving the project's flag alone (the project clears its own).
  void clearDirtyFlag() { mDirty = false; }
  Project* get_project() const { return mProject; }
  void set_project(Project* project);
  ProjectObject* getParent() const { return mParent; }
  void setParent(ProjectObject* parent) { mParent = parent; }
  unsigned int getVersion() const { return mVersion; }
  const std::string& getPreviousLabel() const { return mPreviousLabel; }
  bool isAutoLabel() const { return mAutoLabel; }
  bool updateTableOnChange() const { return mUpdateTableOnChange; }
  void setUpdateTableOnChange(bool on) { mUpdateTableOnChange = on; }

  void poke() { setStatus(Touched, true); }
  bool isTouched() const { return testStatus(Touched); }
  bool testStatus(unsigned int bit) const { return (mStatusBits >> bit) & 1u; }
  void setStatus(unsigned int bit, bool on);
  std::uint64_t getStatusBits() const { return mStatusBits; }

  const char* get_status_message() const;
  std::vector<ProjectObject*> get_objects_links_to() const;
  std::vector<ProjectObject*> get_linked_objects() const;
  void updateCoreTableDataOnUnitChanged(const kvUnit::UnitSystemsDS& units);

  void saveTableData(TableDataPersistencyType kind, Hdf5GroupResource group);
  void resumeTableData(TableDataPersistencyType kind, const Hdf5Group* group);

  /// The path of this object's own group, for a call with either the parent's path or its
  /// own.
  std::string get_own_group_path(const std::string& path) const;

  /// The shared success value of execute.
  static ProjectObjectExecReturn* const StdReturn;

  PropertyString Label;
  PropertyBoolean Suppressed;
  PropertyInteger ID;
  PropertyString ClassLabel;
  PropertyBoolean IsChild;

 protected:
  /// The object's own group path: when `path` is the parent's, the group is created and its
  /// "ClassType" written (throws Viraz::ExceptionHandler "Unable to write
  /// <failurePrefix>::ClassType."); when it is the object's own, it is returned as it is.
  std::string prepare_own_group(Hdf5FileWriter& writer, const std::string& path,
                                const char* failurePrefix) const;
  /// The object's table: made with the object, copied by deepCopy, released with it.
  void createTable();
  void releaseTable();
  void copyTableFrom(const ProjectObject& other);

  std::uint64_t mStatusBits = 0;
  Interface::eKVObjectState mObjectState = Interface::Undefined;
  Project* mProject = nullptr;
  kvGph::EditorCoreData* mTableData = nullptr;
  unsigned int mVersion = 0;
  ProjectObject* mParent = nullptr;
  bool mDirty = true;
  std::string mPreviousLabel;
  bool mAutoLabel = true;
  bool mUpdateTableOnChange = true;
};

}  // namespace Obj
