#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QProcessEnvironment>
#include <QString>
#include <boost/signals2/signal.hpp>

#include "DocTag.h"

class Hdf5FileReader;
class Hdf5FileWriter;
class ParameterController;
class ParameterGroup;

namespace Viraz {
class MsgConsoleObserver;
class PreferenceManager;
template <class T>
class ReferenceCount;
}  // namespace Viraz

namespace nsGraph {
class Graph;
}

namespace Obj {

class ApplicationDPHelper;
class Project;
class ProjectObject;
class Property;

/// The persistence kind of save_as_file and resume_from_file.
enum AppDPFileType : std::int32_t { AppDPJsonDB = 0, AppDPHdf5DB = 1 };

/// The root of the model in a process: the configuration map, the user folders and preference
/// stores, the open projects by name, the registries of file types, the object graph (the id
/// source of the model) and the signals that the GUI follows. `init` makes the one instance,
/// `destruct` releases it.
class Application {
 public:
  /// One entry of a file-type registry.
  struct FileTypeItem {
    std::string filter;
    std::string module;
    std::vector<std::string> types;
  };

  explicit Application(std::map<std::string, std::string>& config);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // --- signals ----------------------------------------------------------------------------
  boost::signals2::signal<void(const Project&)> signal_new_project;
  boost::signals2::signal<void(const Project&)> signal_delete_project;
  boost::signals2::signal<void()> signal_project_list_changed;
  boost::signals2::signal<void(const Project&)> signal_relabel_project;
  boost::signals2::signal<void(const Project&)> signal_activate_project;
  boost::signals2::signal<void(const ProjectObject&)> signal_create_object;
  boost::signals2::signal<void(const ProjectObject&)> signal_remove_object;
  boost::signals2::signal<void(const ProjectObject&, const Property&)> signal_change_object;
  boost::signals2::signal<void(const ProjectObject&)> signal_rename_object;
  boost::signals2::signal<void(const ProjectObject&)> signal_activate_object;
  boost::signals2::signal<void(const ProjectObject&, Hdf5FileWriter&, const std::string&)>
      signal_save_object;
  boost::signals2::signal<void(const ProjectObject&, Hdf5FileReader&, const std::string&)>
      signal_resume_object;
  boost::signals2::signal<void(const Property&)> signal_change_read_only;

  // --- start-up and shut-down ---------------------------------------------------------
  static void init(int argc, char** argv);
  static void destruct();
  static void execute_application();
  static void initTypes();
  static void initAppEnvirnment();
  static void initialize_configuration(int argc, char** argv);
  static void initialize_application();
  static void initPrefManager();
  static void detach_observer();
  static std::vector<std::string> getCmdLineFiles();
  static std::vector<std::string> processFiles(const std::vector<std::string>& files);
  static void process_command_input_scripts();

  /// The process environment as it was before the start-up set the library and plug-in
  /// search variables: what child processes that are not ours (tar, shells, installers)
  /// should get. Before the start-up ran, the current environment.
  static QProcessEnvironment get_original_environment();

  // --- configuration map and environment ----------------------------------------------
  static void SaveEnv(const char* name);
  static void get_logging_state();

  // --- folders and paths ---------------------------------------------------------------
  static std::string get_home_directory(const char* argv0);
  static void extract_user_directory();
  static std::string getAppTempPath();
  static std::string get_user_appdata_path();
  static std::string get_bin_home_path();
  static std::string get_sys_temp_directory();
  static std::string get_home_data_dir();
  static std::string get_resource_path();
  static std::string get_help_path();
  static std::string getTempFileName(const char* name);
  static std::string getTempAppFolder(const std::string& key);

  const char* get_home_directory() const;
  const char* get_executable_file_name() const;
  const char* getApplicationFile() const;
  void setApplicationFile(const char* file);
  std::string getApplicationFolder() const;
  std::string getProjectDirectory(unsigned int id) const;
  std::string getMaterialDirectory() const;
  std::string getShapeDirectory() const;
  void setApplicationFolder(const std::string& dir);
  /// The text of `file` before the suffix of its file name ("a/b.kvdb" gives "a/b"; a name
  /// without "." is kept whole, dots in folder names do not count).
  static std::string stripFileSuffix(const std::string& file);

  // --- preferences ---------------------------------------------------------------------
  static void restore_preferences();
  static Viraz::PreferenceManager* getPrefMgr() { return _pcPrefMgr; }
  static ParameterController* get_system_preference() { return _pcSysParamMngr; }
  static ParameterController* get_user_preference() { return _pcUserParamMngr; }
  ParameterController* get_preference_set(const char* name) const;
  const std::map<std::string, ParameterController*>& get_preference_set_list() const {
    return mPreferenceSets;
  }
  void add_preference_set(const char* name);
  void delete_perference_set(const char* name);
  Viraz::ReferenceCount<ParameterGroup> get_preference_group_by_path(const char* path);

  // --- file-type registries ------------------------------------------------------------
  void add_imported_type(const char* filter, const char* module);
  void add_exported_type(const char* filter, const char* module);
  void add_projectDB_type(const char* filter, const char* module);
  static void add_all_import_types();
  static void add_all_export_types();
  static void add_all_projectDB_types();
  std::map<std::string, std::string> get_import_filters() const;
  std::map<std::string, std::string> get_import_filters(const char* type) const;
  std::map<std::string, std::string> get_export_filters() const;
  std::map<std::string, std::string> get_export_filters(const char* type) const;
  std::map<std::string, std::string> get_projectDB_filters() const;
  std::map<std::string, std::string> get_projectDB_filters(const char* type) const;
  std::vector<std::string> get_imported_types() const;
  std::vector<std::string> get_imported_types(const char* module) const;
  std::vector<std::string> get_exported_types() const;
  std::vector<std::string> get_exported_types(const char* module) const;
  std::vector<std::string> get_projectDB_types() const;
  std::vector<std::string> get_projectDB_types(const char* module) const;
  std::vector<std::string> get_imported_modules() const;
  std::vector<std::string> get_imported_modules(const char* type) const;
  std::vector<std::string> get_exported_modules() const;
  std::vector<std::string> get_exported_modules(const char* type) const;

  // --- project registry ----------------------------------------------------------------
  Project* get_project(const char* name) const;
  bool has_project(const Project* project) const;
  const char* get_project_name(const Project* project) const;
  std::vector<Project*> get_projects() const;
  std::vector<Project*> get_projects(kvCAE::DocTag kind) const;
  Project* get_current_project() const { return mCurrentProject; }
  std::string get_unique_project_name(const char* name) const;
  bool is_unique_project_name(const char* name) const;
  Project* create_project(const char* name, const char* label);
  /// A project of a registered project class under a given name and id (reading a project
  /// file); null for an unknown class. A name already registered is refused.
  Project* create_project(const char* type, const char* name, const char* label, unsigned int id);
  void create_project(Project* project);
  Project* open_project(const char* path);
  void set_current_project(const char* name);
  void set_current_project(Project* project);
  void rename_project(const char* oldName, const char* newName);
  bool close_project(const char* name);
  void close_all_projects();
  bool getDirty() const;
  void setDirty(bool dirty);
  void check_input();
  /// Finishes the reading of the projects that the files read since the last call made (links,
  /// selections and group members); the projects open beside them were finished when they
  /// were read or made, and are left as they are.
  void ExecuteAfterResume();
  bool collect_frontend_data();
  void resetMaxIds();
  /// Whether an open project or an object of one has this id.
  bool is_id_in_use(unsigned int id) const;

  void slot_create_object(const ProjectObject& object);
  void slot_remove_object(const ProjectObject& object);
  void slot_change_object(const ProjectObject& object, const Property& property);
  void slot_rename_object(const ProjectObject& object);
  void slot_activate_object(const ProjectObject& object);
  void slot_save_object(const ProjectObject& object, Hdf5FileWriter& writer,
                        const std::string& path);
  void slot_resume_object(const ProjectObject& object, Hdf5FileReader& reader,
                          const std::string& path);

  // --- object graph --------------------------------------------------------------------
  std::shared_ptr<nsGraph::Graph> get_graph() const { return mGraph; }
  unsigned int get_root_vertex() const { return mRootVertex; }

  // --- project file ----------------------------------------------------------------------
  bool save_as_file(AppDPFileType kind, const char* path);
  bool resume_from_file(AppDPFileType kind, const char* path);
  void saveUnits(Hdf5FileWriter& writer, const std::string& path);
  void resumeUnits(Hdf5FileReader& reader, const std::string& path);
  void save(Hdf5FileWriter& writer, const std::string& path);
  void resume(Hdf5FileReader& reader, const std::string& path);
  ApplicationDPHelper* get_persistence() const { return mPersistence; }
  /// The folder that holds the "proj<id>" folder of an open project whose folder could not
  /// follow the project file when another file was opened beside it (and none was made beside
  /// the file since); empty for every other project. The next save copies it from there, or
  /// leaves it there with a warning when it still cannot be copied.
  std::string getFolderLeftBehind(const Project* project) const;

  // --- static members --------------------------------------------------------------------
  static std::map<std::string, std::string> mConfig;
  static Application* _pcSingleton;
  static Viraz::PreferenceManager* _pcPrefMgr;
  static ParameterController* _pcSysParamMngr;
  static ParameterController* _pcUserParamMngr;
  static Viraz::MsgConsoleObserver* _pConsoleObserverFile;
  static Viraz::MsgConsoleObserver* _pConsoleObserverStd;
  static int _argc;
  static char** _argv;

 private:
  void addToRegistry(const std::string& name, Project* project);
  static FileTypeItem makeFileTypeItem(const char* filter, const char* module);
  void addFileType(std::vector<FileTypeItem>& registry, const char* filter, const char* module,
                   bool productFirst);

  unsigned int mRootVertex = 0;
  std::vector<FileTypeItem> mImportTypes;
  std::vector<FileTypeItem> mExportTypes;
  std::map<std::string, Project*> mProjects;
  std::map<std::string, ParameterController*> mPreferenceSets;
  std::map<std::string, std::string>& mConfigMap;
  Project* mCurrentProject = nullptr;
  /// The projects that resume_from_file made and ExecuteAfterResume has not finished yet.
  std::vector<Project*> mProjectsRead;
  /// The projects whose closing is under way.
  std::set<const Project*> mClosing;
  /// Where the folder of a project that could not follow a file opened beside it stayed.
  struct FolderLeftBehind {
    std::string folder;  // the folder that holds its "proj<id>" folder
    /// The folder of its name that stood beside the file then (an old one the copy did not
    /// replace), and the state of its tree; both empty when none with something in it stood there.
    std::string inTheWay, wayState;
  };
  /// The open projects whose folders could not follow a file opened beside them.
  std::map<const Project*, FolderLeftBehind> mFoldersLeftBehind;
  /// Forgets the folders left behind of the projects that have a folder with something in it
  /// beside the project file now (a run made one since, or a save copied theirs): that one is
  /// theirs. An old folder that stood there at the open, as it was then, is none of theirs.
  void forgetFoldersMadeSince();
  std::shared_ptr<nsGraph::Graph> mGraph;
  ApplicationDPHelper* mPersistence = nullptr;
  std::vector<FileTypeItem> mProjectDBTypes;
};

}  // namespace Obj
