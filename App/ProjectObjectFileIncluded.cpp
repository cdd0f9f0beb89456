/*
 * Stores an object's included file in the object's own group of the project file, ahead of the
 * common attributes, and reads it back in the same order.
 */
#include "ProjectObjectFileIncluded.h"

KV_PROPERTY_SOURCE(Obj::ProjectObjectFileIncluded, Obj::ProjectObject)

namespace Obj {

ProjectObjectFileIncluded::ProjectObjectFileIncluded() {
  File.set_container(this);
  KV_ADD_PROPERTY(File, "File", "", Prop_None, "File to include into Project File");
  File.set_value(nullptr, nullptr);
}

ProjectObjectFileIncluded::~ProjectObjectFileIncluded() = default;

const char* ProjectObjectFileIncluded::get_viewfeeder_name() const {
  return "Gui::ViewFeederProjectObject";
}

void ProjectObjectFileIncluded::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ProjectObjectFileIncluded");
  File.save(writer, own);
  // Passing own instead of path keeps the base from preparing another group.
  ProjectObject::save(writer, own);
}

void ProjectObjectFileIncluded::resume(Hdf5FileReader& reader, const std::string& path) {
  File.resume(reader, path);
  ProjectObject::resume(reader, path);
}

}  // namespace Obj
