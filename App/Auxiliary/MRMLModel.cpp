/*
 * Saves, loads and copies a scene model by wrapping the steps of TopologyFeature, adding a group
 * of its own on saving and guards on the other two.
 */
#include "MRMLModel.h"

#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Obj::MRMLModel, Obj::TopologyFeature)

namespace Obj {

MRMLModel::MRMLModel() = default;

MRMLModel::~MRMLModel() = default;

void MRMLModel::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "MRMLModel");
  // The base class writes into the group just prepared, so that group must exist first.
  TopologyFeature::save(writer, own);
}

void MRMLModel::resume(Hdf5FileReader& reader, const std::string& path) {
  if (mProject && persist::groupAt(reader, path)) TopologyFeature::resume(reader, path);
}

const char* MRMLModel::get_viewfeeder_name() const { return "Gui::ViewFeederMRMLModel"; }

void MRMLModel::deepCopy(const ProjectObject& other) {
  if (&other != this) TopologyFeature::deepCopy(other);
}

ProjectObjectExecReturn* MRMLModel::execute() { return StdReturn; }

}  // namespace Obj
