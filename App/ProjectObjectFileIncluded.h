#pragma once

#include "ProjectObject.h"
#include "PropertyDocIncluded.h"

namespace Obj {

/// An object that includes one file into its project: its "File" property keeps a private
/// copy in the project's transient directory, and the object stores that document's name and
/// bytes in its own group of the project file, from which reading the project recreates it.
class ProjectObjectFileIncluded : public ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  ProjectObjectFileIncluded();
  ~ProjectObjectFileIncluded() override;

  const char* get_viewfeeder_name() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;

  PropertyDocIncluded File;
};

}  // namespace Obj
