#pragma once

#include "ProjectObject.h"
#include "PropertyCouple.h"

namespace Obj {

/// The annotations of a project: the "Member" list (not owned, kept out of the property
/// editor) of the annotation objects, which the group stores nested inside its own group of
/// the project file and creates again from it.
class AnnotationsGroup : public ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  AnnotationsGroup();
  ~AnnotationsGroup() override;

  /// The group's group below `path`, then below it each member that the group stores (see
  /// get_nested_objects), in list order.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Creates an object for every child group of `path` (in the file's order) through the
  /// project, appends it to "Member", becomes its parent and resumes it. Children that name
  /// no project class or an id in use are skipped with a warning.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override;
  ProjectObjectExecReturn* execute() override;
  /// The same member objects, then the common copy.
  void deepCopy(const ProjectObject& other) override;
  /// The members stored inside the group's own group: each once, never the group itself, a
  /// member of another annotations group that is its parent, or a group that holds this one.
  std::vector<ProjectObject*> get_nested_objects() const override;

  PropertyCoupleArray Member;
};

}  // namespace Obj
