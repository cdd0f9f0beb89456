#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QString>
#include <boost/graph/adjacency_list.hpp>
#include <boost/signals2/signal.hpp>

#include "DocTag.h"
#include "ProjectObject.h"
#include "PropertyDS.h"
#include "PropertyDataset.h"
#include "PropertyInteger.h"
#include "PropertyString.h"

class Hdf5FileReader;
class Hdf5FileWriter;

namespace Json {
class Value;
}

namespace Viraz {
class XMLFileReader;
}

namespace Obj {

class DataPersistenceAttribute;

/// One open project: a property container that owns numbered project objects, tells listeners
/// about every object created, removed, changed, activated, saved or read, and recomputes its
/// objects in dependency order. The application owns the projects and keeps them by name.
class Project : public PropertyDS {
  KV_PROPERTY_HEADER()

 public:
  using ObjectSignal = boost::signals2::signal<void(const ProjectObject&)>;
  using ChangeSignal = boost::signals2::signal<void(const ProjectObject&, const Property&)>;
  using SaveSignal =
      boost::signals2::signal<void(const ProjectObject&, Hdf5FileWriter&, const std::string&)>;
  using ResumeSignal =
      boost::signals2::signal<void(const ProjectObject&, Hdf5FileReader&, const std::string&)>;
  using ObjectList = std::vector<ProjectObject*>;

  Project();
  ~Project() override;
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // --- persistence (storage, folders, units) --------------------------------------------
  std::uint32_t get_memory_usage() const override;
  /// Writes the project's group below `path` ("/Tree"), or into its own group when `path`
  /// names it: "ClassType" (when it creates the group), "Version", "ID", "InternalName",
  /// "Label", then the annotations group ("IDAnnoGrp") and every object that no group object
  /// saves nested, in id order.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Recreates the objects stored below the project's group `path`, in id order, and
  /// restores the annotations group.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Property* property) override;

  virtual const char* get_viewfeeder_name() const;
  virtual void ExecuteAfterResume();
  virtual int check_input();
  virtual void update(const std::string& text);
  virtual void save_jsonDB(Json::Value& value);
  virtual void load_jsonDB(Json::Value& value);
  virtual bool collect_frontend_data();
  virtual void setSpecificObjectState(KvObjectGroupType group, Interface::eKVObjectState state);

  bool save_as(const char* path);
  bool save();
  void restore();
  static bool copyPath(const QString& source, const QString& target, bool overwrite);
  bool copyProjectFiles(const QString& sourceRoot, const QString& targetRoot, bool overwrite);
  std::string get_temp_folder_name(const std::string& key, const std::string& text) const;
  /// The folder for the files of the open project ("Transient Dir"). When the host set none,
  /// the project makes a private folder of its own on first use (mode 0700, in the
  /// application's temporary folder) and gives "Transient Dir" its path; the folder is removed
  /// with the project. Empty when no folder can be made.
  std::string get_transient_dir();
  /// Converts the quantities of every object into the unit system; a project kind converts its
  /// own quantities too.
  virtual void onUnitsChanged(const kvUnit::UnitSystemsDS& units);
  std::vector<ProjectObject*> import_objects(Viraz::XMLFileReader& reader);
  void export_objects(const std::vector<ProjectObject*>& objects, std::ostream& out);

  // --- identity --------------------------------------------------------------------------
  const char* get_name() const;
  const char* getProjectName() const { return mLabel.get_value(); }
  unsigned int getProjectId() const { return static_cast<unsigned int>(Id.get_value()); }
  void setObjectId(unsigned int id) { Id.set_value(static_cast<long>(id)); }
  void setObjectIdNoEvent(unsigned int id) { Id.set_value_no_event(static_cast<long>(id)); }
  void setClassLabel(const char* label) { ClassLabel.set_value(label); }
  void OnUpdateLabel(const char* label);
  void setLabelNoEvent(const std::string& label) { mLabel.set_value_no_event(label); }
  const std::string& getInternalName() const { return mInternalName; }
  void setInternalName(const std::string& name) { mInternalName = name; }
  kvCAE::DocTag getDocTag() const { return mDocTag; }
  unsigned int getVersion() const { return mVersion; }

  /// The modified flag. Clearing it marks every object of the project saved too.
  bool getDirty() const { return mModified; }
  void setDirty(bool modified);
  /// Clears the flag when no object of the project is modified (objects call it).
  void updateDirtyFromObjects();

  // --- objects ---------------------------------------------------------------------------
  ProjectObject* add_object(const char* type, const char* label);
  ProjectObject* add_object(const DataPersistenceAttribute& record);
  void _add_object(ProjectObject* object, const char* name);
  void removeObject(unsigned int id);
  void _delete_object(ProjectObject* object);
  ProjectObject* move_object(ProjectObject* object, bool linked);
  std::string get_unique_object_name(const char* name) const;

  ProjectObject* get_object(unsigned int id) const;
  unsigned int get_object_id(ProjectObject* object) const;
  const char* get_object_name(unsigned int id) const;
  std::vector<ProjectObject*> get_objects() const { return mObjects; }
  std::vector<ProjectObject*> get_objects_of_type(const Viraz::TypeInfo& type) const;
  std::vector<ProjectObject*> get_objects_of_type_string(const char* typeName) const;
  unsigned int get_num_objects() const { return static_cast<unsigned int>(mObjects.size()); }
  unsigned int get_num_objects_of_type(const Viraz::TypeInfo& type) const;
  ProjectObject* get_current_object() const { return mCurrentObject; }

  bool is_poked() const;
  std::vector<ProjectObject*> get_poked() const;
  void purge_poked();

  void set_closable(bool closable) { mClosable = closable; }
  bool can_close() const { return mClosable; }
  /// True while the project recomputes, or one of its objects runs in a recompute (of this or
  /// another project): closing it then would destroy objects still in use.
  bool is_recomputing() const { return mRecomputing > 0; }
  /// True while an object moves into or out of the project (move_object): closing it then would
  /// destroy a project the move goes on in.
  bool is_moving_objects() const { return mMoving > 0; }
  void on_property_changed(const ProjectObject* object, const Property* property);
  void notifyChange(const ProjectObject* object, const Property* property);
  const char* get_error_detail(const ProjectObject* object) const;
  const std::vector<ProjectObjectExecReturn*>& get_errors() const { return mErrors; }

  /// The annotations group (an object of this project), or null.
  ProjectObject* getAnnotationsGroup() const { return mAnnotationsGroup; }
  void setAnnotationsGroup(ProjectObject* group) { mAnnotationsGroup = group; }

  // --- dependency graph and recompute -----------------------------------------------------
  void refresh();
  bool refresh_feature(ProjectObject* object);
  bool _refresh_feature(ProjectObject* object);
  void _rebuild_dependency_graph();
  void destory_object_dependency(ProjectObject* object, bool deep);
  /// Clears every link of this project's objects to any of the given objects, which belong to
  /// another project and are about to be destroyed, and drops the failures recorded for them.
  void releaseLinksTo(const std::vector<ProjectObject*>& objects);
  std::vector<ProjectObject*> get_linked_objects(const ProjectObject* object) const;
  std::vector<ProjectObject*> get_dependency_graph(const std::vector<ProjectObject*>& objects) const;
  void export_graphviz(std::ostream& out) const;

  // --- declared properties ---------------------------------------------------------------
  PropertyString FileName;
  PropertyString CreatedBy;
  PropertyString CreationDate;
  PropertyString LastModifiedBy;
  PropertyString LastModifiedDate;
  PropertyString Company;
  PropertyString Comment;
  PropertyDataset Meta;
  PropertyDataset Material;
  PropertyInteger Id;
  PropertyString ClassLabel;
  PropertyUUID Uid;
  PropertyString License;
  PropertyString LicenseURL;
  PropertyString TransientDir;

  // --- signals ---------------------------------------------------------------------------
  ObjectSignal signal_create_object;
  ObjectSignal signal_remove_object;
  ChangeSignal signal_change_object;
  ChangeSignal signal_notify_change;
  ObjectSignal signal_rename_object;
  ObjectSignal signal_activate_object;
  SaveSignal signal_save_object;
  ResumeSignal signal_resume_object;
  boost::signals2::signal<void(Hdf5FileWriter&, const std::string&)> signal_save_project;
  boost::signals2::signal<void(Hdf5FileReader&, const std::string&)> signal_resume_project;
  boost::signals2::signal<void(const ObjectList&, Hdf5FileWriter&)> signal_save_objects;
  boost::signals2::signal<void(const ObjectList&, Hdf5FileWriter&)> signal_export_objects;
  boost::signals2::signal<void(const ObjectList&, Hdf5FileReader&)> signal_resume_objects;
  boost::signals2::signal<void(const ObjectList&, Hdf5FileReader&,
                               const std::map<std::string, std::string>&)>
      signal_import_objects;

 protected:
  /// Ends the reading of a file: a project just read is as its file holds it, whatever its
  /// objects set while they finished reading; one that was open beside the file keeps its mark.
  /// Every ExecuteAfterResume ends with it.
  void finishReading();
  using DependencyGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;

  /// Builds a link graph: the given objects first, in the given order, then the outside
  /// objects they link to in the order found; `vertexOf` maps every object to its vertex.
  /// With `followOutside` the links of those outside objects are followed too, at any depth,
  /// so that the graph holds everything the given objects depend on, in any project.
  static void buildLinkGraph(const std::vector<ProjectObject*>& objects, DependencyGraph& graph,
                             std::map<ProjectObject*, std::size_t>& vertexOf,
                             std::vector<ProjectObject*>& objectOf, bool followOutside = false);
  std::vector<ProjectObject*> objectsInIdOrder() const;
  /// A new object id: the application's graph gives each id once across the open projects;
  /// without it the project counts on from its own ids. Throws Viraz::ExceptionHandler when
  /// no id is left.
  unsigned int newObjectId() const;
  /// An object's name in the link graph: its label, led by its project's name and "#" when it
  /// belongs to another project.
  std::string vertexLabel(const ProjectObject& object) const;
  /// Takes the object out of the working map of a running recompute and out of the failures
  /// of the last one, of this project and of every other open one (an object of one project
  /// can run in the recompute of another).
  void forgetInRecomputes(const ProjectObject* object);
  /// True, said on the console, for an object that is inside its own run: it is not removed.
  bool refuseRemovalWhileRunning(const ProjectObject& object) const;
  bool refuseRemovalWhileAnnounced(const ProjectObject& object) const;
  bool refuseRemovalWhileChanging(const ProjectObject& object) const;
  /// Drops the failure records that name any of the objects, which are about to be destroyed.
  void forgetFailuresOf(const std::set<const ProjectObject*>& objects);
  void clearErrors();
  void appendError(ProjectObjectExecReturn* record, ProjectObject* object);

  kvCAE::DocTag mDocTag = kvCAE::DOC_GENERIC;
  PropertyString mLabel;
  std::vector<ProjectObjectExecReturn*> mErrors;
  std::vector<ProjectObject*> mObjects;
  std::map<unsigned int, ProjectObject*> mObjectMap;
  /// The largest object id the project has held: without the application's graph new objects
  /// count on from it, so that no id is given twice.
  unsigned int mLastObjectId = 0;
  ProjectObject* mCurrentObject = nullptr;
  std::map<std::size_t, ProjectObject*> mObjectOfVertex;
  bool mClosable = true;
  int mRecomputing = 0;
  int mMoving = 0;
  /// Counts a recompute or a move on one of the counters above for the scope it lives in.
  class ScopedCount {
   public:
    explicit ScopedCount(int& count) : mCount(count) { ++mCount; }
    ~ScopedCount() { --mCount; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

   private:
    int& mCount;
  };
  DependencyGraph mDependencyGraph;
  std::map<ProjectObject*, std::size_t> mVertexOfObject;
  std::string mInternalName = "Unnamed Project";
  unsigned int mVersion = 0;
  bool mModified = true;
  /// Set while the project is as a file read it, until its objects have finished reading.
  bool mReadFromFile = false;
  bool mFemFlag = false;
  ProjectObject* mAnnotationsGroup = nullptr;
  /// The transient directory the project made for itself, or empty.
  std::string mOwnTransientDir;
};

}  // namespace Obj
