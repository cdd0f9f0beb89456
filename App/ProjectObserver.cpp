/*
 * Connects an observer to the signals of the application and of one project, and passes each
 * signal on to a virtual slot. The application's connections last from construction to
 * destruction; the project's three come and go with attaching and detaching. The listening
 * observer builds on this: a removed object leaves its set, the deletion of its project clears it,
 * and an empty set is reported.
 */
#include "ProjectObserver.h"

#include "Application.h"
#include "Project.h"

namespace Obj {

ProjectObserver::ProjectObserver() {
  if (Application* application = Application::_pcSingleton) {
    mNewProject = application->signal_new_project.connect(
        [this](const Project& project) { slot_created_project(project); });
    mDeleteProject = application->signal_delete_project.connect(
        [this](const Project& project) { slot_deleted_project(project); });
  }
}

ProjectObserver::ProjectObserver(Project* project) : ProjectObserver() { attach_project(project); }

ProjectObserver::~ProjectObserver() {
  mNewProject.disconnect();
  mDeleteProject.disconnect();
  detach_project();
}

void ProjectObserver::attach_project(Project* project) {
  // The project observed already only while its signals still reach this observer: a project
  // closed without the observer detaching may leave its place to a new one.
  if (!project || (project == mProject && mCreateObject.connected())) return;
  // Plain connections stay connected when overwritten, so the old project's must be cut before new
  // ones are stored.
  detach_project();
  mProject = project;
  mCreateObject = project->signal_create_object.connect(
      [this](const ProjectObject& object) { slot_create_object(object); });
  mRemoveObject = project->signal_remove_object.connect(
      [this](const ProjectObject& object) { slot_remove_object(object); });
  mChangeObject = project->signal_change_object.connect(
      [this](const ProjectObject& object, const Property& property) {
        slot_change_object(object, property);
      });
}

// Works through the connections alone and never dereferences the project, so it can run once the
// project is gone.
void ProjectObserver::detach_project() {
  if (!mProject) return;
  mProject = nullptr;
  mCreateObject.disconnect();
  mRemoveObject.disconnect();
  mChangeObject.disconnect();
}

ProjectObjectObserver::ProjectObjectObserver() = default;

ProjectObjectObserver::~ProjectObjectObserver() { mListening.clear(); }

void ProjectObjectObserver::slot_created_project(const Project&) {}

void ProjectObjectObserver::slot_deleted_project(const Project& project) {
  if (&project != get_project()) return;
  detach_project();
  mListening.clear();
  on_listening_emptied();
}

void ProjectObjectObserver::slot_create_object(const ProjectObject&) {}

// Reports also for an object outside the set when the set is empty already.
void ProjectObjectObserver::slot_remove_object(const ProjectObject& object) {
  mListening.erase(const_cast<ProjectObject*>(&object));
  if (mListening.empty()) on_listening_emptied();
}

void ProjectObjectObserver::slot_change_object(const ProjectObject&, const Property&) {}

}  // namespace Obj
