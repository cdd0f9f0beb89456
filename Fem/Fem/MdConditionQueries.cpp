// What the molecular-dynamics conditions ask of their study, its settings and the project.

#include <cmath>

#include "Fem/MdConditionBases.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectMd.h"
#include "LammpsWords.h"
#include "UnitsHub.h"

namespace Md {

namespace {

// Looks at the direct parent alone: a condition without a parent, or under an object of another
// type, gives null. The queries below that go through the study turn that null into an empty list,
// false or 0.
const MdStudy* owningStudy(const Obj::ProjectObject& condition) {
  return dynamic_cast<const MdStudy*>(condition.getParent());
}

const ProjectMd* mdProject(const Obj::ProjectObject& object) {
  return dynamic_cast<const ProjectMd*>(object.get_project());
}

}  // namespace

std::vector<double> studyEndTimes(const Obj::ProjectObject& condition) {
  const MdStudy* study = owningStudy(condition);
  return study ? study->getEndTimes() : std::vector<double>();
}

// Takes the project instead of a condition, so it also serves callers that have no place in the
// tree of the study. An empty list means that there is no study, or that the study has no end
// times.
std::vector<double> projectEndTimes(const Obj::Project* project) {
  const auto* md = dynamic_cast<const ProjectMd*>(project);
  const MdStudy* study = md ? md->getMdStudy() : nullptr;
  return study ? study->getEndTimes() : std::vector<double>();
}

bool hasProjectStudy(const Obj::Project* project) {
  const auto* md = dynamic_cast<const ProjectMd*>(project);
  return md && md->getMdStudy();
}

// On false, style and parameters keep what the caller had in them, so the result must be tested
// before either is used.
bool studyPairData(const Obj::ProjectObject& condition, int& style, std::vector<double>& parameters) {
  const MdStudy* study = owningStudy(condition);
  const MdStudySettings* settings = study ? study->getSettings() : nullptr;
  if (!settings) return false;
  style = static_cast<int>(settings->getPairStyle());
  settings->getPairParameters(parameters);
  return true;
}

// The 0 for a missing study or missing settings cannot be told from a style whose own number is 0.
int studyNeighborStyle(const Obj::ProjectObject& condition) {
  const MdStudy* study = owningStudy(condition);
  const MdStudySettings* settings = study ? study->getSettings() : nullptr;
  return settings ? static_cast<int>(settings->getNeighborStyle()) : 0;
}

int projectUnits(const Obj::ProjectObject& object) {
  const ProjectMd* md = mdProject(object);
  return md ? md->getUnits() : 0;
}

int projectAtomStyle(const Obj::ProjectObject& object) {
  const ProjectMd* md = mdProject(object);
  return md ? md->getAtomStyle() : 0;
}

// The axis counts 0, 1, 2 for x, y, z and is passed on without a range check.
int projectBoundary(const Obj::ProjectObject& object, int axis) {
  const ProjectMd* md = mdProject(object);
  return md ? md->getGlobalBoundaryType(axis) : 0;
}

// Gives the factor that turns a length of the model into one of the script: metres per model unit
// divided by metres per script unit. A model in millimetres (0.001) and a script unit of 1e-10 m
// give 1e7. A result of 0 means that no factor is known, so callers must test for it before they
// multiply.
double projectLengthFactor(const Obj::ProjectObject& object) {
  const ProjectMd* md = mdProject(object);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // Tested before the units, so a missing hub gives 0 even for unit code 1, which needs no
  // conversion.
  if (!md || !hub) return 0.0;
  const unsigned units = static_cast<unsigned>(md->getUnits());
  if (units == 1) return 1.0;
  const double unit = kvCAE::CAEToolsMd::lengthUnitInMetres(units);
  // A unit length of 0 or less would divide by zero or turn the sign; it ends as the 0 of an
  // unknown factor.
  const double factor = unit > 0.0 ? hub->getScaleFactorToLengthM() / unit : 0.0;
  return factor > 0.0 && std::isfinite(factor) ? factor : 0.0;
}

bool isPlanarModel(const Obj::ProjectObject& object) {
  const ProjectMd* md = mdProject(object);
  return md && md->getDimensionType() == 2;
}

// False means that there is no geometry group. True with an empty list means that the group exists
// but has no unsuppressed part.
bool projectPartIds(const Obj::Project* project, std::vector<unsigned int>& ids) {
  ids.clear();
  const auto* md = dynamic_cast<const ProjectMd*>(project);
  const MdGeometryGroup* group = md ? md->getMdGeometryGroup() : nullptr;
  if (!group) return false;
  ids = group->getUnsuppressedPartIds();
  return true;
}

// The vector is a copy, so a caller may walk it while the list of the study changes; the objects
// it points to are not copied.
std::vector<Obj::ProjectObject*> studyMembers(const Obj::ProjectObject& condition) {
  const MdStudy* study = owningStudy(condition);
  return study ? study->Member.get_values() : std::vector<Obj::ProjectObject*>();
}

bool isInStudy(const Obj::ProjectObject& condition) { return owningStudy(condition) != nullptr; }

}  // namespace Md
