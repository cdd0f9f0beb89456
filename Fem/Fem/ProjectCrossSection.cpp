/*
 * Keeps a project's beam sections and turns them into solver case data, HDF5 groups and JSON.
 * Checking, case building and JSON export each walk the objects of one class name, while HDF5
 * storage leaves the objects to the base project. The coordinate-system project reuses all of this
 * and changes just its names.
 */
#include "ProjectCrossSection.h"

#include <json/json.h>

#include "CAEConstants.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "Fem/CrossSectionData.h"
#include "Fem/FemUtilities.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Fem::ProjectCrossSection, Obj::Project)
KV_PROPERTY_SOURCE(Fem::ProjectCoordinateSystems, Obj::Project)

namespace Fem {

namespace {
const char* const SectionClass = "Fem::CrossSectionObject";
}

ProjectCrossSection::ProjectCrossSection() {
  mDocTag = kvCAE::DOC_SECTION;
  mVersion = 1;
  ClassLabel.set_value_no_event("Fem::ProjectCrossSection");
}

ProjectCrossSection::~ProjectCrossSection() { FemUtilities::forgetCaseOf(*this); }

ProjectCoordinateSystems::ProjectCoordinateSystems() : ProjectCoordinateSystems("Coordinate Systems") {}

ProjectCoordinateSystems::ProjectCoordinateSystems(const std::string& name) {
  // The base constructor has already run, so its document tag and version stay and this replaces
  // its class label.
  ClassLabel.set_value_no_event("Fem::ProjectCoordinateSystems");
  setInternalName(name);
  setLabelNoEvent(name);
}

bool ProjectCrossSection::check_all_objects() {
  for (Obj::ProjectObject* object : get_objects_of_type_string(SectionClass)) {
    // The first section whose check gives 0 ends the walk, so the ones after it are not checked in
    // that pass.
    if (crossSectionCheck(object) == 0) return false;
  }
  return true;
}

int ProjectCrossSection::check_input() {
  check_all_objects();
  return 3;
}

void ProjectCrossSection::ExecuteAfterResume() {
  Obj::Project::ExecuteAfterResume();
  check_all_objects();
}

void ProjectCrossSection::load_cae_set(kvCAE::CAESet* set) {
  if (!set) return;
  auto* sections = dynamic_cast<kvCAE::CAECrossSections*>(set->getCAE(kvCAE::eCAEType(10)));
  // The cast also gives null when the entry is of another type; the set is then left as it was.
  if (!sections) return;
  for (Obj::ProjectObject* object : get_objects_of_type_string(SectionClass)) {
    std::string name;
    int type = 0;
    std::vector<double> dimensions;
    // A section that yields no data is skipped, so the case can hold fewer sections than the
    // project.
    if (!crossSectionCaseData(object, name, type, dimensions)) continue;
    kvNum::BeamType beamType = static_cast<kvNum::BeamType>(type);
    sections->add(object->getObjectId(), new kvCAE::CAECrossSection(0, name, beamType, dimensions));
  }
}

bool ProjectCrossSection::collect_frontend_data() {
  auto* set = new kvCAE::CAESet(getProjectId(), kvCAE::DOC_SECTION);
  // Filled before it is registered, so the hub is handed the finished set.
  load_cae_set(set);
  kvCAE::GetCaeHub()->setCAE(getProjectId(), set);
  return true;
}

void ProjectCrossSection::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = Obj::persist::childPath(path, "Proj", getProjectId());
  {
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
  }
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The prefix is virtual: a coordinate-system project fails with "Unable to write
    // ProjectCoordinateSystems::ClassType."
    Obj::persist::writeAttributeOrThrow(*group, "ClassType", std::string(getTypeId().get_name()),
                                        std::string("Unable to write ") + failurePrefix() + "::ClassType.");
  }
  // The base writes every object below the project's group, each once.
  Obj::Project::save(writer, own);
}

void ProjectCrossSection::resume(Hdf5FileReader& reader, const std::string& path) {
  // Here the path is already the project's own group, whereas save() takes the parent path and
  // appends the project id.
  if (!Obj::persist::groupAt(reader, path)) return;
  Obj::Project::resume(reader, path);
}

void ProjectCrossSection::save_jsonDB(Json::Value& value) {
  value["proj_tag"] = "Material";
  value["proj_id"] = getProjectId();
  value["physics_type"] = "Material";
  Json::Value list(Json::arrayValue);
  for (Obj::ProjectObject* object : get_objects_of_type_string(SectionClass)) {
    Json::Value record;
    object->save_jsonDB(record);
    list.append(record);
  }
  // With no sections "objects" is null; with two it is an object whose "object" array has two
  // records.
  if (list.empty()) value["objects"] = Json::Value();
  else value["objects"]["object"] = list;
}

}  // namespace Fem
