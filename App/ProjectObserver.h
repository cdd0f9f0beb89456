#pragma once

#include <set>

#include <boost/signals2/connection.hpp>

namespace Obj {

class Project;
class ProjectObject;
class Property;

/// Base of the classes that follow one project from outside the model: for its whole life it
/// hears the application's new and deleted projects; while attached to a project, that
/// project's created and removed objects and changed properties.
class ProjectObserver {
 public:
  ProjectObserver();
  explicit ProjectObserver(Project* project);
  virtual ~ProjectObserver();
  ProjectObserver(const ProjectObserver&) = delete;
  ProjectObserver& operator=(const ProjectObserver&) = delete;

  void attach_project(Project* project);
  void detach_project();
  Project* get_project() const { return mProject; }

  virtual void slot_created_project(const Project& project) = 0;
  virtual void slot_deleted_project(const Project& project) = 0;
  virtual void slot_create_object(const ProjectObject& object) = 0;
  virtual void slot_remove_object(const ProjectObject& object) = 0;
  virtual void slot_change_object(const ProjectObject& object, const Property& property) = 0;

 private:
  Project* mProject = nullptr;
  boost::signals2::scoped_connection mNewProject;
  boost::signals2::scoped_connection mDeleteProject;
  boost::signals2::connection mCreateObject;
  boost::signals2::connection mRemoveObject;
  boost::signals2::connection mChangeObject;
};

/// An observer that keeps a set of listened objects and tells its subclass when the set has
/// become empty through a removal or the deletion of the project.
class ProjectObjectObserver : public ProjectObserver {
 public:
  using Iterator = std::set<ProjectObject*>::const_iterator;

  ProjectObjectObserver();
  ~ProjectObjectObserver() override;

  void add_to_listening(ProjectObject* object) { mListening.insert(object); }
  void remove_from_listening(ProjectObject* object) { mListening.erase(object); }
  Iterator begin() const { return mListening.begin(); }
  Iterator end() const { return mListening.end(); }

  void slot_created_project(const Project& project) override;
  void slot_deleted_project(const Project& project) override;
  void slot_create_object(const ProjectObject& object) override;
  void slot_remove_object(const ProjectObject& object) override;
  void slot_change_object(const ProjectObject& object, const Property& property) override;
  virtual void on_listening_emptied() = 0;

 private:
  std::set<ProjectObject*> mListening;
};

}  // namespace Obj
