/*
 * Implements what model objects share: reacting to property changes, running, converting units,
 * reporting links and state, and writing the object's group to the project file. A property change
 * passes through on_change_before and on_changed, which record the old label, mark the object
 * dirty and touched, and inform the project. Steps that reach the project test mProject first, so
 * an object also works outside one. A subclass's save prepares the group and then hands its path
 * to the base save, so the group and its ClassType are written once.
 */
#include "ProjectObject.h"

#include "Application.h"
#include "ExceptionHandler.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"
#include "PreferenceManager.h"
#include "Project.h"
#include "PropertyBCQuantity.h"
#include "PropertyCouple.h"
#include "PropertyQuantity.h"
#include "PropertySpaceLocation.h"

KV_PROPERTY_SOURCE(Obj::ProjectObject, Obj::PropertyDS)

namespace Obj {

// Null stands for success, so callers of execute and refresh test the pointer before reading a
// reason from it.
ProjectObjectExecReturn* const ProjectObject::StdReturn = nullptr;

namespace {

// Without a preference manager the option counts as off, so objects can be constructed before one
// exists.
bool betaOptionOn() {
  Viraz::PreferenceManager* preferences = Application::getPrefMgr();
  return preferences && preferences->isOn(Viraz::KV_SETTING::KV_GENERAL_BETA_OPTION);
}

}  // namespace

ProjectObject::ProjectObject() {
  // Defaults are set without an event and before the container is known, so construction is not
  // treated as a user's edit.
  ID.set_value_no_event(0);
  ID.set_container(this);
  KV_ADD_PROPERTY(ID, "ID", "Infomation", Prop_ReadOnly, "Object Identification");
  ClassLabel.set_value_no_event("Unnamed Class");
  ClassLabel.set_container(this);
  KV_ADD_PROPERTY(ClassLabel, "Class Label", "Infomation", Prop_ReadOnly, "Class name");
  Label.set_value_no_event("Unnamed Object");
  Label.set_container(this);
  KV_ADD_PROPERTY(Label, "Label", "Infomation", Prop_ReadOnly, "Object name");
  Label.setStatus(Property::Hidden, true);
  Suppressed.set_value_no_event(false);
  Suppressed.set_container(this);
  KV_ADD_PROPERTY(Suppressed, "Suppressed", "Definition", Prop_None,
                  "Suppress/Unsuppress the object");
  IsChild.set_value_no_event(false);
  IsChild.set_container(this);
  KV_ADD_PROPERTY(IsChild, "IsChild", "Definition", Prop_Hidden, "Child of other object.");

  createTable();
  ID.setStatus(Property::Hidden, true);
  ClassLabel.setStatus(Property::Hidden, true);
  // The id and class label were hidden just above and are shown again only under the beta option,
  // which is read once per object, at construction.
  if (betaOptionOn()) {
    ID.setStatus(Property::Hidden, false);
    ClassLabel.setStatus(Property::Hidden, false);
  }
}

ProjectObject::~ProjectObject() { releaseTable(); }

std::uint32_t ProjectObject::get_memory_usage() const { return 0; }

void ProjectObject::setStatus(unsigned int bit, bool on) {
  // The 1 is widened to 64 bits before the shift, so bits above 31 work too; bit must stay below
  // 64. For Executing (3) the mask is 8: a status of 1 (Touched) becomes 9 when set and 1 again
  // when cleared.
  const std::uint64_t mask = std::uint64_t(1) << bit;
  mStatusBits = on ? (mStatusBits | mask) : (mStatusBits & ~mask);
}

// --- change notification -------------------------------------------------------------------

void ProjectObject::on_change_before(const Property* property) {
  // Copies the text into a string of its own while Label still holds the old value; on_changed
  // would come too late.
  if (property == &Label) mPreviousLabel = Label.get_value();
}

void ProjectObject::on_changed(const Property* property) {
  // These two flags alter how the object counts in the model, so the parent is told even without a
  // project, and in a project the solutions become obsolete as well.
  if (property == &Suppressed || property == &IsChild) {
    if (mParent) mParent->childChanged(this);
    if (mProject) {
      setDirty(true);
      mProject->setSpecificObjectState(SolutionGroupType, Interface::Obsolete);
      mProject->on_property_changed(this, property);
    }
  } else if (mProject) {
    setDirty(true);
    mProject->on_property_changed(this, property);
  }
  // Properties registered with Prop_NoRecompute, such as a group's member list, make the object
  // dirty but do not ask for a new execution.
  if (!(get_property_type(property) & Prop_NoRecompute)) setStatus(Touched, true);
}

void ProjectObject::setDirty(bool dirty) {
  // Assigned before the project is called, so that when the flag is cleared the project's check
  // over its objects already finds this one unmodified.
  mDirty = dirty;
  if (!mProject) return;
  if (dirty) {
    mProject->setDirty(true);
  } else {
    mProject->updateDirtyFromObjects();
  }
}

void ProjectObject::set_project(Project* project) {
  // The pointer is stored before the hook runs, so an override of on_configuring_project can
  // already use get_project.
  mProject = project;
  on_configuring_project();
}

void ProjectObject::setObjectName(const std::string& name) {
  Label.set_value(name);
  // Only naming through this method ends automatic labelling; a direct write to Label leaves
  // mAutoLabel as it was.
  mAutoLabel = false;
}

// --- default operations -------------------------------------------------------------------

const char* ProjectObject::get_viewfeeder_name() const { return "Gui::ViewFeederProjectObject"; }

// Executing is set exactly while execute runs and is cleared on both ways out, since an exception
// would otherwise leave the object marked as running. The exception goes on to the caller, and
// Touched is not cleared here.
ProjectObjectExecReturn* ProjectObject::refresh() {
  setStatus(Executing, true);
  try {
    ProjectObjectExecReturn* result = execute();
    setStatus(Executing, false);
    return result;
  } catch (...) {
    setStatus(Executing, false);
    throw;
  }
}

void ProjectObject::refreshProperties(bool) {}
void ProjectObject::initPropertiesAfterCreation() {}
// By default an object runs only when touched; a subclass overrides this to run regardless.
bool ProjectObject::always_run() const { return testStatus(Touched); }
void ProjectObject::on_break_object_link(ProjectObject*) {}
int ProjectObject::check_input() { return Interface::Undefined; }
void ProjectObject::ExecuteAfterCreation() {}
void ProjectObject::ExecuteAfterResume() {}

kvGph::EditorCoreData* ProjectObject::getCoreTableData(unsigned int, const char*) {
  // The base has a single table, so index and name are ignored.
  return mTableData;
}

void ProjectObject::save_jsonDB(Json::Value&) {}
void ProjectObject::load_jsonDB(Json::Value&) {}
void ProjectObject::childChanged(ProjectObject*) {}
void ProjectObject::setObjectState(Interface::eKVObjectState state) { mObjectState = state; }
pqAnimationScene* ProjectObject::getAnimationScene() const { return nullptr; }
ProjectObjectExecReturn* ProjectObject::execute() { return StdReturn; }

void ProjectObject::notifyChange(const Property* property) {
  if (mProject) mProject->notifyChange(this, property);
}

void ProjectObject::on_project_restored() {}
void ProjectObject::on_configuring_project() {}
std::vector<ProjectObject*> ProjectObject::get_nested_objects() const { return {}; }

// Each property is converted by the first matching branch, hence at most once; properties of other
// types are left unchanged. A new property type that carries units needs a branch here.
void ProjectObject::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  std::vector<Property*> properties;
  get_property_array(properties);
  for (Property* property : properties) {
    if (!property) continue;
    if (auto* quantity = dynamic_cast<PropertyQuantity*>(property)) {
      quantity->onUnitsChanged(units);
    } else if (auto* condition = dynamic_cast<PropertyBCQuantity*>(property)) {
      condition->onUnitsChanged(units);
    } else if (auto* vector = dynamic_cast<PropertyQuantityVector*>(property)) {
      vector->onUnitsChanged(units);
    } else if (auto* conditions = dynamic_cast<PropertyBCQuantityVector*>(property)) {
      conditions->onUnitsChanged(units);
    } else if (auto* placement = dynamic_cast<PropertySpaceLocation*>(property)) {
      placement->onUnitsChanged(units);
    }
  }
}

const char* ProjectObject::get_status_message() const {
  // Suppression hides the object state: a suppressed object in error reports "Suppressed".
  if (isSuppressed()) return "Suppressed";
  switch (mObjectState) {
    case Interface::Obsolete:
      return "Obsolete";
    case Interface::Error: {
      // The project holds the detailed text; without a project or a detail the plain word is
      // returned, so the result is never null for this state.
      const char* detail = mProject ? mProject->get_error_detail(this) : nullptr;
      return detail ? detail : "Error";
    }
    case Interface::Undefined:
      return "Undefined";
    default:
      return "Valid";
  }
}

// Collects the targets of the object's own link properties, in property order. Null links are
// dropped but duplicates stay: an object linked by two properties appears twice.
std::vector<ProjectObject*> ProjectObject::get_objects_links_to() const {
  std::vector<ProjectObject*> links;
  std::vector<Property*> properties;
  get_property_array(properties);
  for (const Property* property : properties) {
    if (!property) continue;
    if (const auto* array = dynamic_cast<const PropertyCoupleArray*>(property)) {
      for (ProjectObject* object : array->objects) {
        if (object) links.push_back(object);
      }
    } else if (const auto* subArray = dynamic_cast<const PropertyCoupleSubArray*>(property)) {
      for (ProjectObject* object : subArray->objects) {
        if (object) links.push_back(object);
      }
    } else if (const auto* couple = dynamic_cast<const PropertyCouple*>(property)) {
      if (couple->get_value()) links.push_back(couple->get_value());
    } else if (const auto* coupleSub = dynamic_cast<const PropertyCoupleSub*>(property)) {
      if (coupleSub->get_value()) links.push_back(coupleSub->get_value());
    }
  }
  return links;
}

std::vector<ProjectObject*> ProjectObject::get_linked_objects() const {
  return mProject ? mProject->get_linked_objects(this) : std::vector<ProjectObject*>();
}

// Identity is not copied: ID, Label and the project remain those of the target. The parent is
// shared as a plain pointer.
void ProjectObject::deepCopy(const ProjectObject& other) {
  if (&other == this) return;
  Suppressed = other.Suppressed;
  IsChild = other.IsChild;
  copyTableFrom(other);
  mParent = other.mParent;
  // Comes last, so the target ends with the source's flag whatever the assignments above did to
  // it.
  mDirty = other.mDirty;
}

// --- project file ---------------------------------------------------------------------

std::string ProjectObject::get_own_group_path(const std::string& path) const {
  const std::string own = "Obj" + std::to_string(getObjectId());
  return persist::lastComponent(path) == own ? path : persist::childPath(path, "Obj", getObjectId());
}

std::string ProjectObject::prepare_own_group(Hdf5FileWriter& writer, const std::string& path,
                                             const char* failurePrefix) const {
  const std::string own = get_own_group_path(path);
  // Reached when a subclass has already prepared the group; its ClassType is not written a second
  // time.
  if (own == path) return own;
  {
    // The inner scope destroys this handler resource before the group is opened and its ClassType
    // written.
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
  }
  Hdf5GroupResource group = persist::openGroup(writer, own);
  if (*group < 0 || !HdfUtilities::writeAttribute(*group, "ClassType", std::string(getTypeId().get_name())))
    throw Viraz::ExceptionHandler(std::string("Unable to write ") + failurePrefix + "::ClassType.");
  return own;
}

void ProjectObject::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ProjectObject");
  {
    // The scope releases the group handle before the signal below, whose receivers get the path
    // and open the group themselves if they need it.
    Hdf5GroupResource group = persist::openGroup(writer, own);
    persist::writeAttributeOrThrow(*group, "Version", mVersion,
                                   "Unable to write ProjectObject::Version.");
    persist::writeAttributeOrThrow(*group, "ID", getObjectId(), "Unable to write ProjectObject::ID.");
    persist::writeAttributeOrThrow(*group, "Label", std::string(Label.get_value()),
                                   "Unable to write ProjectObject::Label.");
    persist::writeAttributeOrThrow(*group, "Suppressed", static_cast<char>(isSuppressed() ? 1 : 0),
                                   "Unable to write ProjectObject::Suppressed.");
    persist::writeAttributeOrThrow(*group, "IsChild", static_cast<char>(IsChild.get_value() ? 1 : 0),
                                   "Unable to write ProjectObject::IsChild.");
  }
  // Sent last, so receivers find the common attributes already written; a failed write above
  // throws and no signal follows.
  if (mProject) mProject->signal_save_object(*this, writer, own);
}

void ProjectObject::resume(Hdf5FileReader& reader, const std::string& path) {
  // Without the group or a project nothing happens. The base reads no attribute itself but leaves
  // that to the signal's receivers.
  if (persist::groupAt(reader, path) && mProject) {
    mProject->signal_resume_object(*this, reader, path);
  }
}

}  // namespace Obj
