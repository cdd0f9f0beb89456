// The project registry of the application.

#include <algorithm>
#include <memory>
#include <set>

#include "Application.h"
#include "DocumentInfo.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "ObjectGraph.h"
#include "Project.h"
#include "TypeInfo.h"
#include "UtilityBox.h"

namespace Obj {

namespace {

/// Whether one of the project's objects has the status bit: its addition or its removal under
/// way (its slots run, and the operation goes on in the project once they return) or a change
/// of it announced.
bool anyObjectWith(const Obj::Project& project, Obj::ProjectObject::StatusBit bit) {
  const std::vector<Obj::ProjectObject*> held = project.get_objects();
  return std::any_of(held.begin(), held.end(),
                     [bit](const Obj::ProjectObject* object) { return object->testStatus(bit); });
}
/// The projects whose making is being announced (signal_new_project): the one who made the
/// project goes on with it once the slots return.
std::set<const Obj::Project*>& beingAnnounced() {
  static std::set<const Obj::Project*> projects;
  return projects;
}

/// What the project is doing that it cannot be closed under (its making announced, its
/// recompute running, one of its objects being added, moved in or out, removed or announced as
/// changed), or null.
const char* busyWith(const Obj::Project& project) {
  if (beingAnnounced().count(&project)) return "its making is being announced";
  if (project.is_recomputing()) return "it recomputes";
  if (anyObjectWith(project, Obj::ProjectObject::Adding)) return "an object is being added to it";
  if (project.is_moving_objects()) return "an object is being moved into or out of it";
  if (anyObjectWith(project, Obj::ProjectObject::Removing)) return "an object is being removed from it";
  if (anyObjectWith(project, Obj::ProjectObject::Announcing))
    return "a change of one of its objects is being announced";
  return nullptr;
}

std::string withSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void refuseTakenName(const std::map<std::string, Project*>& projects, const std::string& name) {
  if (projects.count(name)) {
    throw Viraz::ExceptionHandler("The project name '" + name + "' is already in use.");
  }
}

}  // namespace

Project* Application::get_project(const char* name) const {
  if (!name) return nullptr;
  const auto it = mProjects.find(name);
  return it == mProjects.end() ? nullptr : it->second;
}

bool Application::has_project(const Project* project) const {
  for (const auto& entry : mProjects) {
    if (entry.second == project) return true;
  }
  return false;
}

const char* Application::get_project_name(const Project* project) const {
  if (!project) return nullptr;
  for (const auto& entry : mProjects) {
    if (entry.second == project) return entry.first.c_str();
  }
  return nullptr;
}

std::vector<Project*> Application::get_projects() const {
  std::vector<Project*> projects;
  for (const auto& entry : mProjects) projects.push_back(entry.second);
  return projects;
}

std::vector<Project*> Application::get_projects(kvCAE::DocTag kind) const {
  std::vector<Project*> projects;
  for (const auto& entry : mProjects) {
    if (entry.second->getDocTag() == kind) projects.push_back(entry.second);
  }
  return projects;
}

std::string Application::get_unique_project_name(const char* name) const {
  if (!name || !*name) return std::string();
  const std::string identifier = Viraz::UtilityBox::get_identifier(name);
  if (!mProjects.count(identifier)) return identifier;
  std::vector<std::string> names;
  for (const auto& entry : mProjects) names.push_back(entry.first);
  return Viraz::UtilityBox::get_unique_name(identifier, names, 0);
}

bool Application::is_unique_project_name(const char* name) const {
  return !mProjects.count(Viraz::UtilityBox::get_identifier(name ? name : ""));
}

void Application::addToRegistry(const std::string& name, Project* project) {
  mProjects[name] = project;
  project->signal_create_object.connect(
      [this](const ProjectObject& object) { slot_create_object(object); });
  project->signal_remove_object.connect(
      [this](const ProjectObject& object) { slot_remove_object(object); });
  project->signal_change_object.connect(
      [this](const ProjectObject& object, const Property& property) {
        slot_change_object(object, property);
      });
  project->signal_rename_object.connect(
      [this](const ProjectObject& object) { slot_rename_object(object); });
  project->signal_activate_object.connect(
      [this](const ProjectObject& object) { slot_activate_object(object); });
  project->signal_save_object.connect(
      [this](const ProjectObject& object, Hdf5FileWriter& writer, const std::string& path) {
        slot_save_object(object, writer, path);
      });
  project->signal_resume_object.connect(
      [this](const ProjectObject& object, Hdf5FileReader& reader, const std::string& path) {
        slot_resume_object(object, reader, path);
      });
  struct AnnouncingMark {
    const Project* project;
    ~AnnouncingMark() { beingAnnounced().erase(project); }
  } mark{project};
  beingAnnounced().insert(project);
  signal_new_project(*project);
}

Project* Application::create_project(const char* name, const char* label) {
  const std::string wanted = (name && *name) ? name : "UnnamedProject";
  const std::string registered = get_unique_project_name(wanted.c_str());
  std::string projectLabel;
  if (label && *label) {
    projectLabel = label;
  } else if (mProjects.empty()) {
    projectLabel = wanted;
  } else {
    std::vector<std::string> labels;
    for (const auto& entry : mProjects) labels.push_back(entry.second->getProjectName());
    projectLabel = Viraz::UtilityBox::get_unique_name(wanted, labels, 0);
  }
  auto project = std::make_unique<Project>();
  project->setInternalName(registered);
  project->setLabelNoEvent(projectLabel);
  // The id first: when none is left, the project is not made.
  project->setObjectId(
      mGraph->add_vertex(mRootVertex, nsGraph::VertexProject, wanted.c_str(), project.get()));
  Project* made = project.release();
  const kvCAE::DocTag kind = made->getDocTag();
  if (kind == 1 || kind == 3 || !mCurrentProject) mCurrentProject = made;
  addToRegistry(registered, made);
  return made;
}

Project* Application::create_project(const char* type, const char* name, const char* label,
                                     unsigned int id) {
  const std::string typeName = type ? type : "";
  const std::string projectName = name ? name : "";
  refuseTakenName(mProjects, projectName);
  auto* root = static_cast<Viraz::RootClass*>(
      Viraz::TypeInfo::build_instance_by_name(typeName.c_str(), true));
  if (!root) return nullptr;
  auto* project = dynamic_cast<Project*>(root);
  if (!project || !root->getTypeId().is_inherited_from(Project::getClassTypeId())) {
    delete root;
    throw Viraz::ExceptionHandler("'" + typeName + "' is not a type of project.");
  }
  mCurrentProject = project;
  project->setLabelNoEvent(label ? label : "");
  mGraph->add_vertex(mRootVertex, id, nsGraph::VertexProject, projectName.c_str(), project);
  mGraph->updateUniqueObjectId(id);
  project->setObjectId(id);
  project->setClassLabel(typeName.c_str());
  project->setInternalName(projectName);
  addToRegistry(projectName, project);
  return project;
}

void Application::create_project(Project* project) {
  if (!project) return;
  const std::string name = project->getInternalName();
  refuseTakenName(mProjects, name);
  project->setObjectIdNoEvent(
      mGraph->add_vertex(mRootVertex, nsGraph::VertexProject, name.c_str(), project));
  const kvCAE::DocTag kind = project->getDocTag();
  if (kind == 1 || kind == 3) mCurrentProject = project;
  project->setLabelNoEvent(name);
  addToRegistry(name, project);
}

Project* Application::open_project(const char* path) {
  const std::string given = path ? path : "";
  if (!Viraz::DocumentInfo(given).exists()) {
    throw Viraz::ExceptionHandler("File '" + given + "' does not exist.");
  }
  const std::string normalized = withSlashes(given);
  for (const auto& entry : mProjects) {
    if (withSlashes(entry.second->FileName.get_value()) == normalized) {
      throw Viraz::ExceptionHandler("The project '" + given + "' is already opened.");
    }
  }
  const std::string name = Viraz::DocumentInfo(given).document_name_pure();
  Project* project = create_project(name.c_str(), name.c_str());
  project->FileName.set_value(given);
  project->restore();
  return project;
}

void Application::set_current_project(const char* name) {
  const std::string text = name ? name : "";
  if (text.empty()) {
    mCurrentProject = nullptr;
    return;
  }
  Project* project = get_project(text.c_str());
  if (!project) throw Viraz::ExceptionHandler("Try to activate an unknown project '" + text + "'");
  mCurrentProject = project;
  signal_activate_project(*project);
}

void Application::set_current_project(Project* project) {
  if (!project) return;
  mCurrentProject = project;
  signal_activate_project(*project);
}

void Application::rename_project(const char* oldName, const char* newName) {
  const std::string from = oldName ? oldName : "";
  const std::string to = newName ? newName : "";
  const auto it = mProjects.find(from);
  if (it == mProjects.end()) {
    throw Viraz::ExceptionHandler("-=*Error: cannot find the named file to rename.");
  }
  if (from == to) return;
  // The project file keeps a project by its name: one without a name would not open again,
  // so no save of it would be taken.
  if (to.empty()) throw Viraz::ExceptionHandler("A project cannot be renamed to an empty name.");
  refuseTakenName(mProjects, to);
  Project* project = it->second;
  project->setLabelNoEvent(to);
  project->setInternalName(to);
  mProjects.erase(it);
  mProjects[to] = project;
  // The project file holds it under its old name.
  project->setDirty(true);
}

bool Application::close_project(const char* name) {
  const auto it = name ? mProjects.find(name) : mProjects.end();
  if (it == mProjects.end()) return false;
  Project* project = it->second;
  // A slot that hears of the closing and closes it too: the closing under way takes it.
  if (mClosing.count(project)) return false;
  if (const char* busy = busyWith(*project)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: project '%s' cannot be closed while %s.\n", name, busy);
    return false;
  }
  {
    struct ClosingMark {
      std::set<const Project*>& closing;
      const Project* project;
      ~ClosingMark() { closing.erase(project); }
    } mark{mClosing, project};
    mClosing.insert(project);
    signal_delete_project(*project);
  }
  // A listener may have renamed the project, which moves it to another key: the entry found
  // before the announcement may be gone, so the project's entry is looked up again.
  const auto registered = std::find_if(mProjects.begin(), mProjects.end(),
                                       [project](const auto& named) { return named.second == project; });
  if (registered != mProjects.end()) mProjects.erase(registered);
  mProjectsRead.erase(std::remove(mProjectsRead.begin(), mProjectsRead.end(), project), mProjectsRead.end());
  mFoldersLeftBehind.erase(project);
  if (mCurrentProject == project) mCurrentProject = nullptr;
  signal_project_list_changed();
  // No object of the projects that stay open keeps a link into the closed one.
  const std::vector<ProjectObject*> objects = project->get_objects();
  for (const auto& entry : mProjects) entry.second->releaseLinksTo(objects);
  delete project;
  // With the last project closed, the project file goes with it: the next project of this
  // process neither saves over it nor puts its folders beside it.
  if (mProjects.empty()) setApplicationFile("");
  return true;
}

void Application::close_all_projects() {
  // A project that recomputes, is being closed, is being added or removed an object or is
  // announcing a change of one stays open, and so do the ids its objects hold.
  for (;;) {
    const auto open = std::find_if(mProjects.begin(), mProjects.end(), [this](const auto& entry) {
      return !mClosing.count(entry.second) && !busyWith(*entry.second);
    });
    if (open == mProjects.end()) break;
    const std::string name = open->first;
    close_project(name.c_str());
  }
  if (mProjects.empty()) resetMaxIds();
}

bool Application::getDirty() const {
  for (const auto& entry : mProjects) {
    if (entry.second->getDirty()) return true;
  }
  return false;
}

void Application::setDirty(bool dirty) {
  for (const auto& entry : mProjects) entry.second->setDirty(dirty);
}

void Application::check_input() {
  for (const auto& entry : mProjects) entry.second->check_input();
}

void Application::ExecuteAfterResume() {
  // Finished again, a project open beside the file would take back the links and selections
  // of the file it came from, over what was set since.
  const std::vector<Project*> read = std::move(mProjectsRead);
  mProjectsRead.clear();
  for (Project* project : get_projects()) {
    if (std::find(read.begin(), read.end(), project) != read.end()) project->ExecuteAfterResume();
  }
}

bool Application::collect_frontend_data() {
  for (Project* project : get_projects()) {
    if (!project->collect_frontend_data()) return false;
  }
  return true;
}

void Application::resetMaxIds() {
  if (mGraph) mGraph->resetMaxIds();
}

bool Application::is_id_in_use(unsigned int id) const {
  for (const auto& entry : mProjects) {
    if (entry.second->getProjectId() == id || entry.second->get_object(id)) return true;
  }
  return false;
}

}  // namespace Obj
