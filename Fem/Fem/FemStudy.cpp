/*
 * Keeps a study's member list and answers questions about it: the step and solver queries go to
 * the linked settings, the condition queries walk "Member", and the condition groups of the solver
 * mesh are left to the helper. A change of "Member" links settings if none are linked yet, passes
 * the study's end times on to the conditions and marks the solution group obsolete. The state of
 * the study is graded from its members, with suppressed ones left out, and graded again when a
 * removed object was still in use. Reading a file creates the members in the project first and
 * then files them here with the settings in front.
 */
#include "FemStudy.h"

#include <json/json.h>

#include <algorithm>
#include <map>
#include <set>

#include "ApplicationDPImporter.h"
#include "CAEEquation.h"
#include "Fem/FemNestedMembers.h"
#include "Fem/FemAdditionalSolver.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemPropertyTypes.h"
#include "Fem/FemStudyHelper.h"
#include "Fem/FemStudySettings.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "PropertyDecimal.h"
#include "PropertySelection.h"

KV_PROPERTY_SOURCE(Fem::FemStudy, Obj::ProjectObject)

namespace Fem {

namespace {
bool isA(const Obj::ProjectObject* object, const char* className) { return ProjectFem::isOfClass(object, className); }

// Conditions are told apart by a kind number that comes from a hook. Without the hook each one has
// kind 0, so the tests below for kinds 19, 20 and 206 find nothing.
int kindOf(Obj::ProjectObject& condition) {
  auto& hooks = KeyObjectHooks::instance();
  return hooks.conditionKind ? hooks.conditionKind(condition) : 0;
}

/// Whether the case takes the condition: it leaves out a suppressed one and one on suppressed
/// parts alone.
bool takenByCase(const Obj::ProjectObject& member) {
  if (member.isSuppressed()) return false;
  const auto* condition = dynamic_cast<const FemConditionBase*>(&member);
  // A member that is no condition, such as settings or an additional solver, has no scope to test
  // and is left out only by its own suppression.
  return !condition || !condition->actsOnSuppressedPartsOnly();
}
}  // namespace

FemStudy::FemStudy() {
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Connection", Obj::Prop_Hidden, "All children objects belonging to the Study");
  Member.setStatus(Obj::Property::Hidden, true);
  Suppressed.setStatus(Obj::Property::Hidden, true);
  // The helper works on this study through the pointer given here and is owned by it; the
  // destructor deletes it.
  mHelper = new FemStudyHelper(this);
  mVersion = 1;
}

FemStudy::~FemStudy() { delete mHelper; }

// Null changes nothing, so the settings linked before stay linked.
void FemStudy::setSettings(FemStudySettings* settings) {
  if (!settings) return;
  Member.add_value(settings);
  settings->setParent(this);
  mSettings = settings;
}

std::vector<Obj::ProjectObject*> FemStudy::get_nested_objects() const {
  return nestedMembers(*this);
}

// --- settings queries ----------------------------------------------------------------------

std::vector<double> FemStudy::getEndTimes() const { return mSettings ? mSettings->getEndTimes() : std::vector<double>(); }
// Without settings the queries in this group answer neutrally: zero, an empty list or false.
// Callers therefore can't tell a study without settings from one whose value really is zero.
double FemStudy::getEndTime(unsigned step) const { return mSettings ? mSettings->getEndTime(step) : 0.0; }
double FemStudy::getCurrentEndTime() const { return mSettings ? mSettings->getCurrentEndTime() : 0.0; }
int FemStudy::getCurrentStep() const { return mSettings ? mSettings->getCurrentStep() : 0; }
int FemStudy::getNumberOfSteps() const { return mSettings ? mSettings->getLoadSteps() : 0; }
double FemStudy::findClosedEndTime(double time) const { return mSettings ? mSettings->findClosedEndTime(time) : 0.0; }
int FemStudy::findClosedResultSet(double time) const { return mSettings ? mSettings->findClosedResultSet(time) : 0; }
void FemStudy::resetSteps() {
  if (mSettings) mSettings->resetSteps();
}
// Without settings the call is never made and "type" keeps the caller's value, so it may be read
// only after a true answer.
bool FemStudy::getSolverType(kvCAE::eSolverType& type) const { return mSettings && mSettings->getSolverType(type); }
int FemStudy::getCfdSolver() const { return mSettings ? mSettings->getCfdSolver() : 0; }
bool FemStudy::isCompressible() const { return mSettings && mSettings->isCompressible(); }
bool FemStudy::isElmerSolver() const { return mSettings && mSettings->isElmerSolver(); }

// --- conditions ----------------------------------------------------------------------------

void FemStudy::updateEndTimesForBCs(const std::vector<double>& endTimes) {
  auto& hooks = KeyObjectHooks::instance();
  // Suppressed conditions get the end times as well, so their step tables still match the study
  // when they are unsuppressed.
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && isA(member, "Fem::FemConditionBase") && hooks.updateConditionTimeSteps)
      hooks.updateConditionTimeSteps(*member, endTimes);
}

void FemStudy::setEndTimeForBCs(int step, double time) {
  auto& hooks = KeyObjectHooks::instance();
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && isA(member, "Fem::FemConditionBase") && hooks.setConditionEndTime)
      hooks.setConditionEndTime(*member, step, time);
}

std::vector<Obj::ProjectObject*> FemStudy::getUnsuppressedBCObjects() const { return mHelper->getUnsuppressedBCObjects(); }
std::vector<Obj::ProjectObject*> FemStudy::getBodyCObjects() const { return mHelper->getBodyCObjects(); }
std::vector<Obj::ProjectObject*> FemStudy::getUnsuppressedBodyCObjects() const {
  return mHelper->getUnsuppressedBodyCObjects();
}
std::vector<Obj::ProjectObject*> FemStudy::getUnsuppressedSourceObjects() const {
  return mHelper->getUnsuppressedSourceObjects();
}

double FemStudy::getInitialTemperatureValue() const {
  // An initial temperature that the case leaves out starts nothing: the rows that start from
  // the study's initial temperature (the conditions' time 0, a heat log's set 0) take the one
  // the solve starts from.
  for (Obj::ProjectObject* member : Member.get_values()) {
    // The first member that passes these tests decides, in the order of "Member", not by id as in
    // partStartTemperatures.
    if (!member || !takenByCase(*member) || !isA(member, "Fem::FemInitialTemperature")) continue;
    if (auto* value = dynamic_cast<Obj::PropertyDecimal*>(member->get_property_by_name("Initial Temperature")))
      return value->get_value();
    // The search ends at this member even when its temperature can't be read as a decimal; later
    // initial temperatures are not tried.
    return 0.0;
  }
  // No initial temperature in the case gives 0.0, the same number as a real start at zero.
  return 0.0;
}

// Going through the conditions by rising id lets a later one overwrite an earlier one part by
// part. With id 12 covering parts 3 and 4 at 20 and id 15 covering part 3 at 80, the result is 3
// at 80 and 4 at 20. Parts that no condition covers have no entry, which both callers use to
// detect them.
std::map<unsigned int, double> FemStudy::partStartTemperatures(const std::vector<unsigned int>& parts) const {
  std::map<unsigned int, Obj::ProjectObject*> starts;  // by id, as the decks write them
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && takenByCase(*member) && isA(member, "Fem::FemInitialTemperature")) starts[member->getObjectId()] = member;
  std::map<unsigned int, double> found;
  for (const auto& [id, member] : starts) {
    const auto* condition = dynamic_cast<const FemConditionBase*>(member);
    const auto* value = dynamic_cast<Obj::PropertyDecimal*>(member->get_property_by_name("Initial Temperature"));
    std::vector<unsigned int> ids;
    // A condition whose scope or value can't be had is passed over, so an earlier one keeps its
    // hold on the parts.
    if (!condition || !value || !condition->getScopedPartIds(ids)) continue;
    for (unsigned int part : parts)
      if (std::find(ids.begin(), ids.end(), part) != ids.end()) found[part] = value->get_value();
  }
  return found;
}

double FemStudy::getInitialTemperatureValue(const std::vector<unsigned int>& parts) const {
  const std::map<unsigned int, double> starts = partStartTemperatures(parts);
  bool found = false;
  double common = 0.0;
  for (unsigned int part : parts) {
    const auto start = starts.find(part);
    // One uncovered part, or one that differs from those before it, sends the whole group to the
    // study's value. Parts at 20 and 20 give 20; parts at 20 and 80 give the study's value, not a
    // mean. The comparison is exact, so values that differ only by rounding count as different.
    if (start == starts.end() || (found && start->second != common)) return getInitialTemperatureValue();
    found = true;
    common = start->second;
  }
  // An empty part list never enters the loop and also takes the study's value.
  return found ? common : getInitialTemperatureValue();
}

bool FemStudy::getInitialTemperatureRange(double& lowest, double& highest) const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto* group = project ? dynamic_cast<FemGeometryGroup*>(project->getGeometryGroup()) : nullptr;
  if (!group) return false;
  const std::vector<unsigned int> parts = group->getUnsuppressedPartIds();
  const std::map<unsigned int, double> starts = partStartTemperatures(parts);
  // The map holds one entry per covered part, so its size matches the number of distinct parts
  // only when all are covered; the set keeps a repeated id from spoiling the count. Past this line
  // "starts" has at least one entry, which makes the begin() below valid.
  if (parts.empty() || starts.size() != std::set<unsigned int>(parts.begin(), parts.end()).size()) return false;
  lowest = highest = starts.begin()->second;
  for (const auto& [part, value] : starts) {
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  return true;
}

// Suppressed initial conditions count here too; hasUnsuppressedICObject is the stricter test.
bool FemStudy::hasICObject(int type) const {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && isA(member, "Fem::FemIC") && kindOf(*member) == type) return true;
  return false;
}

bool FemStudy::hasUnsuppressedICObject(int type) const {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && takenByCase(*member) && isA(member, "Fem::FemIC") && kindOf(*member) == type) return true;
  return false;
}

bool FemStudy::hasGravitationalLoading() const {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && !member->isSuppressed() && isA(member, "Fem::FemEarthGravity")) return true;
  return false;
}

int FemStudy::getNumRigidBodyNodes() const {
  int count = 0;
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed() || !isA(member, "Fem::FemBoundaryCondition")) continue;
    const int kind = kindOf(*member);
    // Each matching condition adds one, however many parts its scope holds.
    if (kind == 19 || kind == 20) ++count;
  }
  return count;
}

bool FemStudy::HasFieldFreeStream() const {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && !member->isSuppressed() && isA(member, "Fem::FemDC") && kindOf(*member) == 206) return true;
  return false;
}

bool FemStudy::getEquations(std::map<unsigned, kvCAE::CAEEquation*>& equations) {
  // The map must come in holding only equations that may be deleted, or empty: what it holds is
  // freed before it is filled again, so pointers kept from an earlier call are dead after this
  // one.
  for (auto& entry : equations) delete entry.second;
  equations.clear();
  for (Obj::ProjectObject* member : Member.get_values()) {
    auto* solver = dynamic_cast<FemAdditionalSolver*>(member);
    if (!solver || solver->isSuppressed()) continue;
    // These values stand for whatever getSolverInfo does not fill in.
    kvCAE::ElmerEquationType type = kvCAE::ELMER_EQUATION_NONE;
    kvCAE::LinearSolverType linear = kvCAE::LINEAR_PROGRAM_CONTROLLED;
    kvCAE::eDirectMethodType direct = kvCAE::DIRECT_PROGRAM_CONTROLLED;
    kvCAE::eIterativeMethodType iterative = kvCAE::ITERATIVE_PROGRAM_CONTROLLED;
    kvCAE::eKrylovPreconditioner preconditioner = kvCAE::PRECOND_NONE;
    kvCAE::eSmoother smoother = kvCAE::SMOOTHER_PROGRAM_CONTROLLED;
    unsigned iterations = 0;
    double residual = 0.0;
    // A solver that gives no information adds no equation, and the call still answers true.
    if (!solver->getSolverInfo(type, linear, direct, iterative, preconditioner, smoother, iterations, residual)) continue;
    auto* equation = new kvCAE::CAEEquation(solver->getObjectId(), solver->Label.get_value(), type, linear, direct,
                                            iterative, preconditioner, smoother, iterations, residual);
    // The subtype is set only for the magneto-dynamics equation; the others keep what the
    // constructor gave them.
    if (type == kvCAE::ELMER_MAGNETO_DYNAMICS)
      equation->subType = static_cast<kvCAE::ElmerEquationType>(solver->getEquationSubType());
    // A solver filed twice in "Member" would come here twice with the same id; deleting the old
    // entry first keeps it from leaking. For a new id the lookup creates a null entry, which
    // delete ignores.
    delete equations[solver->getObjectId()];
    equations[solver->getObjectId()] = equation;
  }
  return true;
}

bool FemStudy::clearGroups() { return mHelper->clearGroups(); }
bool FemStudy::setupBCMesh(kvCAE::eSolverType solver) {
  // The solver is recorded before the helper runs, so getGroupsSolver names it whether or not the
  // setup succeeds.
  mGroupsSet = true;
  mGroupsSolver = solver;
  return mHelper->setupBCMesh(solver);
}
bool FemStudy::getGroupsSolver(kvCAE::eSolverType& solver) const {
  // Before the first setup "solver" keeps the caller's value.
  if (mGroupsSet) solver = mGroupsSolver;
  return mGroupsSet;
}
bool FemStudy::setupBodyCMesh(kvCAE::eSolverType solver) { return mHelper->setupBodyCMesh(solver); }
bool FemStudy::setupICMesh() { return mHelper->setupICMesh(); }

// --- object framework ----------------------------------------------------------------------

int FemStudy::check_input() {
  const MemberWalk walk(*this);
  // When the walk over this study can't be entered, the state stored last is returned and no
  // member is checked.
  if (!walk.entered()) return getObjectState();
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  const std::vector<Obj::ProjectObject*>& members = Member.get_values();
  // A study without members is complete only for a structural modal project, which needs no
  // condition.
  if (members.empty()) {
    if (!project) return Interface::Error;
    const Interface::eKVObjectState state = project->isStructuralModal() ? Interface::Valid : Interface::Undefined;
    setObjectState(state);
    return state;
  }
  int checked = 0;
  bool error = false, incomplete = false;
  for (Obj::ProjectObject* member : members) {
    // Suppressed members are neither checked nor counted, so an error in one does not reach the
    // study.
    if (!member || member->isSuppressed()) continue;
    const int state = member->check_input();
    ++checked;
    if (state == Interface::Error) error = true;
    if (state == Interface::Undefined || state == Interface::Obsolete) incomplete = true;
  }
  // An error outranks an incomplete member, and the loop runs through all members first, so each
  // has its own state brought up to date.
  if (error) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  if (!project) return Interface::Error;
  if (incomplete) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  // Two checked members are needed, as a rule the settings and one condition: settings alone give
  // Undefined, settings with one valid condition give Valid. A structural modal project is Valid
  // with the settings alone.
  const Interface::eKVObjectState state =
      project->isStructuralModal() || checked >= 2 ? Interface::Valid : Interface::Undefined;
  setObjectState(state);
  return state;
}

void FemStudy::releaseObject(const Obj::ProjectObject& removed) {
  // Settings removed from the project are not the study's any more: the pointer would outlive
  // the object. (Settings only taken out of the member list stay the study's.)
  if (mSettings == &removed) mSettings = nullptr;
  bool released = false;
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member == &removed) continue;
    if (FemConditionBase::releaseFromSelections(*member, removed)) released = true;
    std::vector<Obj::Property*> properties;
    member->get_property_array(properties);
    for (Obj::Property* property : properties) {
      // A link kept by id (a current density's voltage condition) goes as well: the id would
      // name the next new object of a reopened file, which takes the largest id read plus one.
      auto* link = dynamic_cast<PropertyAdvEnum3*>(property);
      // Id 0 means no link, so it is tested first and never matches a removed object.
      if (link && link->get_valueId() != 0 && link->get_valueId() == removed.getObjectId()) {
        link->set_valueId_no_event(0);
        released = true;
      }
    }
  }
  // The links were cleared without an event, so nothing else would grade the study again.
  if (released) check_input();
}

void FemStudy::followPart(const Obj::ProjectObject& part) { FemConditionBase::followPartIn(Member.get_values(), part); }

// The run itself reports success in each case; the outcome of the check is found in the object
// state.
Obj::ProjectObjectExecReturn* FemStudy::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemStudy::on_changed(const Obj::Property* property) {
  if (property == &Member) {
    // A study without settings takes the first settings filed in it, as it does when it is read
    // from a file: otherwise it would have none until the project was opened again.
    for (Obj::ProjectObject* member : Member.get_values()) {
      // Settings already linked are kept, even when others are added to the list.
      if (mSettings) break;
      mSettings = dynamic_cast<FemStudySettings*>(member);
    }
    auto* project = dynamic_cast<ProjectFem*>(get_project());
    // While the project is being restored, filling "Member" must not make the study dirty or the
    // solutions read with it obsolete.
    if (project && !project->isRestoring()) {
      // A condition is made before it is filed in a study, its step table then holding the
      // project's key study's steps: filed in another study, it takes this study's end times,
      // as a change of the steps gives them to the conditions already filed.
      if (const std::vector<double> endTimes = getEndTimes(); !endTimes.empty()) updateEndTimesForBCs(endTimes);
      setDirty(true);
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
  }
  Obj::ProjectObject::on_changed(property);
}

void FemStudy::refreshProperties(bool notify) {
  if (!get_project()) return;
  Obj::ProjectObject::refreshProperties(notify);
  // The property view is reloaded only on a notifying refresh, after the base class has brought
  // the properties up to date.
  if (notify) Geom::HostServices::instance().reloadProperties(*this);
}

void FemStudy::ExecuteAfterResume() {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
}

void FemStudy::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* study = dynamic_cast<const FemStudy*>(&other)) Member = study->Member;
  Obj::ProjectObject::deepCopy(other);
}

void FemStudy::save(Hdf5FileWriter& writer, const std::string& path) {
  // The members are written inside the study's own group, after its own properties.
  const std::string own = prepare_own_group(writer, path, "FemStudy");
  Obj::ProjectObject::save(writer, own);
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void FemStudy::resume(Hdf5FileReader& reader, const std::string& path) {
  // Without a project to create the objects in, or without the group in the file, "Member" stays
  // as it was.
  if (!mProject || !Obj::persist::groupAt(reader, path)) return;
  std::vector<Obj::ProjectObject*> created;
  Obj::ApplicationDPImporter::parseDocumentObjects(reader, path, mProject, &created);
  // The settings come first, whatever their place in the file.
  std::vector<Obj::ProjectObject*> members;
  for (Obj::ProjectObject* object : created) {
    // Only the first settings are linked and moved to the front. Objects read as condition A,
    // settings S, condition B are filed as S, A, B. Further settings, or any read when the study
    // already has some, keep their place among the other members.
    if (auto* settings = dynamic_cast<FemStudySettings*>(object); settings && !mSettings) {
      mSettings = settings;
      members.insert(members.begin(), settings);
    } else {
      members.push_back(object);
    }
  }
  // Parents are set before the list is, so whatever reacts to the change of "Member" finds the
  // members already belonging to this study.
  for (Obj::ProjectObject* member : members) member->setParent(this);
  // The objects read are appended to the members the study already has, which are not replaced.
  std::vector<Obj::ProjectObject*> all = Member.get_values();
  all.insert(all.end(), members.begin(), members.end());
  Member.set_values(all);
}

// Only the identity of the study is written here; its members are not included.
void FemStudy::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemStudy";
  value["label"] = Label.get_value();
}

}  // namespace Fem
