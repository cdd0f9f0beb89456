/*
 * Keeps a study's list of child objects together with a direct pointer to the one settings object
 * among them, and answers step, time and solver queries through that pointer. Member holds the
 * children and mSettings points into them, so code that adds, removes or restores children has to
 * keep the two in step. Edits to Member arrive in on_changed, which can adopt settings and marks
 * solutions obsolete, while resume fills the list silently and links the settings itself. The
 * study's state is derived from its children in check_input, which execute and releaseObject also
 * call.
 */
#include "MdStudy.h"

#include <algorithm>

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "CAEEquation.h"
#include "Fem/FemConditionBase.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectMd.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "MeshHub.h"
#include "KMESHConditions.h"
#include "PersistenceHelpers.h"
#include "Fem/FemNestedMembers.h"

KV_PROPERTY_SOURCE(Md::MdStudy, Obj::ProjectObject)

namespace Md {

// --- helper ------------------------------------------------------------------------------------

void MdStudyHelper::setupBCMesh(kvCAE::eSolverType) {}

// Clears the list in the mesh hub, which is not owned by the study; without a project, a hub or a
// list nothing happens.
void MdStudyHelper::setupBodyCMesh() {
  if (!mStudy->get_project()) return;
  if (kvMsh::MeshHub* hub = kvMsh::GetMeshHub())
    if (hub->getMeshBodyCs()) hub->getMeshBodyCs()->clear();
}

void MdStudyHelper::setupICMesh() {
  if (!mStudy->get_project()) return;
  if (kvMsh::MeshHub* hub = kvMsh::GetMeshHub())
    if (hub->getMeshICs()) hub->getMeshICs()->clear();
}

// The flag matters only for physics 1: (1, 2, true) gives false, but (2, 2, true) gives true. Any
// analysis other than 2 gives false.
bool MdStudyHelper::hasAmplitudeOutput(kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis, bool flag) {
  if (physics == 1) return analysis == 2 && !flag;
  return analysis == 2 && physics == 2;
}

// --- study -------------------------------------------------------------------------------------

MdStudy::MdStudy() {
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Connection", Obj::Prop_Hidden, "All children objects belonging to the Study");
  Member.setStatus(Obj::Property::Hidden, true);
  Suppressed.setStatus(Obj::Property::Hidden, true);
  mHelper = new MdStudyHelper(this);
  mVersion = 1;
}

// Only the helper is deleted here; the settings and the other members are not.
MdStudy::~MdStudy() { delete mHelper; }

// The link is made before the list grows, so that on_changed finds mSettings set and does not pick
// an earlier settings object from Member.
void MdStudy::setSettings(MdStudySettings* settings) {
  if (!settings) return;
  settings->setParent(this);
  mSettings = settings;
  Member.add_value(settings);
}

// The comparison is by address and comes first, so the later check no longer sees the removed
// settings through mSettings. The removed object itself is skipped in the loop, and the members
// are checked once, after all selections are updated.
void MdStudy::releaseObject(const Obj::ProjectObject& removed) {
  if (mSettings == &removed) mSettings = nullptr;
  bool released = false;
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && member != &removed && Fem::FemConditionBase::releaseFromSelections(*member, removed)) released = true;
  if (released) check_input();
}

void MdStudy::followPart(const Obj::ProjectObject& part) { Fem::FemConditionBase::followPartIn(Member.get_values(), part); }

void MdStudy::addMember(Obj::ProjectObject* object) {
  if (!object) return;
  object->setParent(this);
  Member.add_value(object);
}

std::vector<Obj::ProjectObject*> MdStudy::get_nested_objects() const { return Fem::nestedMembers(*this); }

std::vector<double> MdStudy::getEndTimes() const { return mSettings ? mSettings->getEndTimes() : std::vector<double>(); }
double MdStudy::getEndTime(unsigned int step) const { return mSettings ? mSettings->getEndTime(step) : 0.0; }
double MdStudy::getCurrentEndTime() const { return mSettings ? mSettings->getCurrentEndTime() : 0.0; }
// A negative count is raised to 0 before the cast; -1 would otherwise become 4294967295 with a
// 32-bit unsigned int.
unsigned int MdStudy::getNumberOfSteps() const {
  return mSettings ? static_cast<unsigned>(std::max(0, mSettings->getLoadSteps())) : 0;
}
unsigned int MdStudy::getCurrentStep() const {
  return mSettings ? static_cast<unsigned>(std::max(0, mSettings->getCurrentStep())) : 0;
}
double MdStudy::findClosedEndTime(double time) const { return mSettings ? mSettings->findClosedEndTime(time) : 0.0; }
unsigned int MdStudy::findClosedResultSet(double time) const {
  return mSettings ? mSettings->findClosedResultSet(time) : 0;
}
bool MdStudy::getSolverType(kvCAE::eSolverType& solver) const { return mSettings && mSettings->getSolverType(solver); }
int MdStudy::getPairStyle() const { return mSettings ? static_cast<int>(mSettings->getPairStyle()) : 0; }
void MdStudy::resetSteps() {
  if (mSettings) mSettings->resetSteps();
}

// Takes ownership of what the map holds: its pointers must come from new and must not be used
// afterwards. Null entries are harmless to delete.
bool MdStudy::getEquations(std::map<unsigned int, kvCAE::CAEEquation*>& equations) {
  for (auto& entry : equations) delete entry.second;
  equations.clear();
  return true;
}

int MdStudy::check_input() {
  // A member list that names the study, or a container that lists it, comes back here.
  const Fem::MemberWalk walk(*this);
  // On re-entry the state stored so far is the answer, which ends the recursion.
  if (!walk.entered()) return getObjectState();
  bool error = false, incomplete = false;
  // The loop does not stop at the first error, so each unsuppressed member gets its own check.
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    const int state = member->check_input();
    if (state == Interface::Error) error = true;
    // A member that is not defined (a condition that selects nothing, an indenter defined by
    // "None") leaves the study not fully defined, as it does an FEM study: LAMMPS was given an
    // initial displacement that selects no body as one of all atoms, and ran without a gravity
    // that selects no body.
    if (state == Interface::Undefined) incomplete = true;
  }
  // Error outranks Undefined: members that are Valid, Undefined and Error give Error, while Valid
  // and Undefined give Undefined. An empty list gives Valid if there is a project.
  if (error) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  // Without a project the caller gets Error, but the stored object state stays as it was.
  if (!get_project()) return Interface::Error;
  const Interface::eKVObjectState state = incomplete ? Interface::Undefined : Interface::Valid;
  setObjectState(state);
  return state;
}

// The result of the check is not returned: callers get StdReturn even for a study in error and
// must read the object state.
Obj::ProjectObjectExecReturn* MdStudy::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// Unlike check_input, this also reaches suppressed members.
void MdStudy::ExecuteAfterResume() {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
}

void MdStudy::on_changed(const Obj::Property* property) {
  if (property == &Member) {
    // A study without settings takes the first settings filed in it, as it does when it is read
    // from a file: otherwise it would have none until the project was opened again.
    for (Obj::ProjectObject* member : Member.get_values()) {
      if (mSettings) break;
      mSettings = dynamic_cast<MdStudySettings*>(member);
    }
    auto* project = dynamic_cast<ProjectMd*>(get_project());
    // While the project is restoring, changes to the list are part of loading and must not mark
    // the study dirty or its solutions obsolete.
    if (project && !project->isRestoring()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
  }
  Obj::ProjectObject::on_changed(property);
}

void MdStudy::refreshProperties(bool notify) {
  if (!get_project()) return;
  Obj::ProjectObject::refreshProperties(notify);
  if (notify) Geom::HostServices::instance().reloadProperties(*this);
}

void MdStudy::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* study = dynamic_cast<const MdStudy*>(&other)) Member = study->Member;
  Obj::ProjectObject::deepCopy(other);
}

// Members are written inside the study's own group, after the study's own data; resume reads its
// children back from the group at its path.
void MdStudy::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "MdStudy");
  Obj::ProjectObject::save(writer, own);
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void MdStudy::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject || !Obj::persist::groupAt(reader, path)) return;
  std::vector<Obj::ProjectObject*> created;
  Obj::ApplicationDPImporter::parseDocumentObjects(reader, path, mProject, &created);
  // The settings come first, whatever their place in the file.
  std::vector<Obj::ProjectObject*> members;
  for (Obj::ProjectObject* object : created) {
    // Only the first settings object is linked and moved to the front: a file order of A, S, B
    // becomes S, A, B. If settings are already linked, further ones are kept as ordinary members
    // in file order.
    if (auto* settings = dynamic_cast<MdStudySettings*>(object); settings && !mSettings) {
      mSettings = settings;
      members.insert(members.begin(), settings);
    } else {
      members.push_back(object);
    }
  }
  for (Obj::ProjectObject* member : members) member->setParent(this);
  // Members already present stay ahead of the restored ones. The list is set without an event, so
  // on_changed does not run and the link to the settings has to be made above.
  std::vector<Obj::ProjectObject*> all = Member.get_values();
  all.insert(all.end(), members.begin(), members.end());
  Member.set_values_no_event(all);
}

void MdStudy::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Md::MdStudy";
  value["label"] = Label.get_value();
}

}  // namespace Md
