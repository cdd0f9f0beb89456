#pragma once

#include <vector>

#include "ProjectObject.h"
#include "PropertyCouple.h"

namespace Obj {

/// An object that lists other objects of its project (a folder of the project tree). It
/// saves the members that it is the first group of inside its own group, and recreates them
/// from there when the project is read; the ids of all its members ("MemberIds") give the
/// order and the members saved elsewhere back once the whole project is read. Membership never
/// forms a cycle.
class ProjectObjectGroup : public ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  ProjectObjectGroup();
  ~ProjectObjectGroup() override;

  const char* get_viewfeeder_name() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void deepCopy(const ProjectObject& other) override;
  /// Lists the stored members again, in their stored order.
  void ExecuteAfterResume() override;
  /// The members whose first group (getGroupOfObject) this is, except members of the
  /// project's annotations group, which that group saves.
  std::vector<ProjectObject*> get_nested_objects() const override;

  std::vector<ProjectObject*> get_objects() const { return Group.objects; }
  bool has_object(const ProjectObject* object) const;
  ProjectObject* get_object(unsigned int id) const;
  std::vector<ProjectObject*> get_objects_of_type(const Viraz::TypeInfo& type) const;
  unsigned int get_num_objects_of_type(const Viraz::TypeInfo& type) const;
  bool isChildOf(const ProjectObjectGroup* group) const;
  static ProjectObjectGroup* getGroupOfObject(const ProjectObject* object);

  /// Appends the object unless it is listed already or would make the membership a cycle
  /// (the group itself, or a group that holds this one); false when refused.
  bool add_object(ProjectObject* object);
  ProjectObject* add_object(const char* typeName, const char* label);
  void removeObject(ProjectObject* object);
  void removeObjectFromDocument(ProjectObject* object);
  void removeObjectsFromDocument();

  PropertyCoupleArray Group;

 private:
  std::vector<unsigned int> mStoredMembers;
};

}  // namespace Obj
