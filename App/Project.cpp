#include "Project.h"

#include <algorithm>

#include "Application.h"
#include "Console.h"
#include "DataPersistenceAttribute.h"
#include "ExceptionHandler.h"
#include "ObjectGraph.h"
#include "PersistenceHelpers.h"
#include "PreferenceManager.h"
#include "PropertyCouple.h"
#include "TimeWarehouse.h"
#include "TypeInfo.h"
#include "UtilityBox.h"

KV_PROPERTY_SOURCE(Obj::Project, Obj::PropertyDS)

namespace Obj {

namespace {

nsGraph::Graph* applicationGraph() {
  return Application::_pcSingleton ? Application::_pcSingleton->get_graph().get() : nullptr;
}

/// A registered project-object class built by name; null for an unknown class. A registered
/// class that is no project object is destroyed and reported.
ProjectObject* buildObject(const std::string& type) {
  auto* root =
      static_cast<Viraz::RootClass*>(Viraz::TypeInfo::build_instance_by_name(type.c_str(), true));
  if (!root) return nullptr;
  auto* object = dynamic_cast<ProjectObject*>(root);
  if (!object || !root->getTypeId().is_inherited_from(ProjectObject::getClassTypeId())) {
    delete root;
    throw Viraz::ExceptionHandler("'" + type + "' is not a type of project object.");
  }
  return object;
}

/// Objects whose tree parent is `object` go back to the root of the tree, so that none points
/// at an object that leaves the project or is destroyed.
void releaseChildren(const std::vector<ProjectObject*>& objects, const ProjectObject* object) {
  for (ProjectObject* other : objects) {
    if (other != object && other->getParent() == object) other->setParent(nullptr);
  }
}

/// Marks an object with a status bit for the scope it lives in, as it was before at its end:
/// while an object is being added, or a change of it announced, the slots that hear of it and
/// its own hooks cannot remove it from under the operation.
class StatusMark {
 public:
  StatusMark(ProjectObject& object, ProjectObject::StatusBit bit)
      : mObject(object), mBit(bit), mWas(object.testStatus(bit)) {
    mObject.setStatus(mBit, true);
  }
  ~StatusMark() { mObject.setStatus(mBit, mWas); }
  StatusMark(const StatusMark&) = delete;
  StatusMark& operator=(const StatusMark&) = delete;

 private:
  ProjectObject& mObject;
  ProjectObject::StatusBit mBit;
  bool mWas;
};

/// Tells the project's slots that the object is about to be removed, marked as being removed
/// meanwhile.
void announceRemoval(Project& project, ProjectObject& object) {
  object.setStatus(ProjectObject::Removing, true);
  try {
    project.signal_remove_object(object);
  } catch (...) {
    // The object stays, and can be removed again.
    object.setStatus(ProjectObject::Removing, false);
    throw;
  }
}

}  // namespace

Project::Project() {
  const std::string now = Viraz::TimeWarehouse::get_datetime_string();

  auto declareText = [&](PropertyString& property, const std::string& value, const char* name,
                         const char* group, PropertyType type, const char* description) {
    property.set_value_no_event(value);
    property.set_container(this);
    propertyData.add_property(this, name, &property, group, type, description);
  };
  declareText(FileName, "", "File Name", nullptr, Prop_ReadOnly,
              "The path where the project file is saved");
  declareText(CreatedBy, "", "Created By", nullptr, Prop_None, "The builder of the project");
  declareText(CreationDate, now, "Creation Date", nullptr, Prop_ReadOnly, "Date of creation");
  declareText(LastModifiedBy, "", "Last Modified BY", nullptr, Prop_None, nullptr);
  declareText(LastModifiedDate, "Unknown", "Last Modified Date", nullptr, Prop_ReadOnly,
              "Date of the last modification");
  declareText(Company, "", "Company", nullptr, Prop_None, "Name of the company");
  declareText(Comment, "", "Comment", nullptr, Prop_None, "User comment");
  Meta.set_container(this);
  KV_ADD_PROPERTY(Meta, "Meta", nullptr, Prop_None, "Additional meta information");
  Material.set_container(this);
  KV_ADD_PROPERTY(Material, "Material", nullptr, Prop_None, "Additional material properties");
  Id.set_value_no_event(0);
  Id.set_container(this);
  KV_ADD_PROPERTY(Id, "ID", "Infomation", Prop_ReadOnly, "Identity of the tree object");
  declareText(ClassLabel, "Unnamed Project", "Class Label", "Infomation", Prop_ReadOnly,
              "Class name");
  Uid.set_container(this);
  KV_ADD_PROPERTY(Uid, "UUID", nullptr, Prop_ReadOnly, "UUID of the document");
  declareText(License, "Dev arovez evirizor", "License", nullptr, Prop_None, "License details");
  declareText(LicenseURL, "", "LincenseURL", nullptr, Prop_None, "URL to the license content");
  declareText(TransientDir, "", "Transient Dir", nullptr, PropertyType(Prop_ReadOnly | Prop_Transient),
              "Transient directory, where the files exist for an opening document");
  mLabel.set_container(this);

  Uid.poke();
  get_property_state(Property::Hidden, true);
  Viraz::PreferenceManager* preferences = Application::getPrefMgr();
  if (preferences && preferences->isOn(Viraz::KV_SETTING::KV_GENERAL_BETA_OPTION)) {
    Id.setStatus(Property::Hidden, false);
    ClassLabel.setStatus(Property::Hidden, false);
  }
}

Project::~Project() {
  // The application's graph forgets the project and its objects, which go now.
  if (nsGraph::Graph* graph = applicationGraph()) {
    std::vector<const PropertyDS*> gone{this};
    for (const auto& entry : mObjectMap) gone.push_back(entry.second);
    for (const ProjectObject* object : mObjects) gone.push_back(object);
    graph->remove_vertices_of(gone);
  }
  mObjects.clear();
  for (auto& entry : mObjectMap) delete entry.second;
  mObjectMap.clear();
  // The folders go as their paths name them: a backslash in a name is no separator here.
  const std::string transient = TransientDir.get_string();
  if (!transient.empty()) persist::removeTree(QString::fromStdString(transient));
  // The folder the project made for itself goes too, also when the host named another later.
  if (!mOwnTransientDir.empty() && mOwnTransientDir != transient) {
    persist::removeTree(QString::fromStdString(mOwnTransientDir));
  }
  clearErrors();
}

// --- identity and notification -----------------------------------------------------------

const char* Project::get_name() const {
  return Application::_pcSingleton ? Application::_pcSingleton->get_project_name(this) : nullptr;
}

void Project::OnUpdateLabel(const char* label) {
  mLabel.set_value_no_event(label ? label : "");
  if (Application::_pcSingleton) Application::_pcSingleton->signal_relabel_project(*this);
}

void Project::on_changed(const Property* property) {
  if (property == &mLabel && Application::_pcSingleton) {
    Application::_pcSingleton->signal_relabel_project(*this);
  }
}

void Project::on_property_changed(const ProjectObject* object, const Property* property) {
  // The property's setter and the object's change handling go on with the object once the
  // slots return.
  const StatusMark announcing(const_cast<ProjectObject&>(*object), ProjectObject::Announcing);
  signal_change_object(*object, *property);
}

void Project::notifyChange(const ProjectObject* object, const Property* property) {
  const StatusMark announcing(const_cast<ProjectObject&>(*object), ProjectObject::Announcing);
  signal_notify_change(*object, *property);
}

void Project::setDirty(bool modified) {
  mModified = modified;
  if (!modified) {
    for (ProjectObject* object : mObjects) object->clearDirtyFlag();
  }
}

void Project::updateDirtyFromObjects() {
  mModified = std::any_of(mObjects.begin(), mObjects.end(),
                          [](const ProjectObject* object) { return object->getDirty(); });
}

std::uint32_t Project::get_memory_usage() const {
  std::uint32_t total = 0;
  for (const ProjectObject* object : mObjects) total += object->get_memory_usage();
  return total + PropertyDS::get_memory_usage();
}

const char* Project::get_error_detail(const ProjectObject* object) const {
  for (const ProjectObjectExecReturn* record : mErrors) {
    if (record && record->object == object) return record->reason.c_str();
  }
  return nullptr;
}

// --- virtual defaults ----------------------------------------------------------------------

const char* Project::get_viewfeeder_name() const { return "Gui::ViewFeederProject"; }

void Project::ExecuteAfterResume() {
  for (ProjectObject* object : get_objects()) object->ExecuteAfterResume();
  finishReading();
}

void Project::finishReading() {
  if (mReadFromFile) setDirty(false);
  mReadFromFile = false;
}

int Project::check_input() { return 0; }
void Project::update(const std::string&) {}
void Project::save_jsonDB(Json::Value&) {}
void Project::load_jsonDB(Json::Value&) {}
bool Project::collect_frontend_data() { return false; }
void Project::setSpecificObjectState(KvObjectGroupType, Interface::eKVObjectState) {}

// --- the object store --------------------------------------------------------------------

ProjectObject* Project::add_object(const char* type, const char* label) {
  const std::string typeName = type ? type : "";
  ProjectObject* object = buildObject(typeName);
  if (!object) return nullptr;
  // The id first: when none is left, nothing is stored.
  unsigned int id = 0;
  try {
    nsGraph::Graph* graph = applicationGraph();
    id = graph ? graph->add_vertex(getProjectId(), nsGraph::VertexObject, typeName.c_str(), object)
               : newObjectId();
  } catch (...) {
    delete object;
    throw;
  }
  object->set_project(this);
  const std::string name =
      get_unique_object_name((label && *label) ? label : typeName.c_str());
  mCurrentObject = object;
  mObjects.push_back(object);
  if (mDocTag == kvCAE::DOC_MATERIAL) {
    object->setObjectId(id);
    object->Label.set_value(name);
  } else {
    object->setObjectIdNoEvent(id);
    object->Label.set_value_no_event(name);
  }
  object->ClassLabel.set_value_no_event(typeName);
  object->setStatus(ProjectObject::New, true);
  mObjectMap[id] = object;
  mLastObjectId = std::max(mLastObjectId, id);
  // The project file does not hold the new object yet.
  setDirty(true);
  const StatusMark adding(*object, ProjectObject::Adding);
  object->ExecuteAfterCreation();
  signal_create_object(*object);
  object->initPropertiesAfterCreation();
  return object;
}

ProjectObject* Project::add_object(const DataPersistenceAttribute& record) {
  unsigned int version = 0, id = 0;
  std::string classType, label;
  bool suppressed = false, isChild = false;
  record.getData(version, id, classType, label, suppressed, isChild);
  if (id == 0 || mObjectMap.count(id)) {
    throw Viraz::ExceptionHandler("The object id " + std::to_string(id) +
                                  " cannot be given to '" + label + "': it is not free.");
  }
  if (id > nsGraph::Graph::lastObjectId) {
    throw Viraz::ExceptionHandler("The object id " + std::to_string(id) + " of '" + label +
                                  "' is above the largest id " +
                                  std::to_string(nsGraph::Graph::lastObjectId) +
                                  " and leaves no room for the ids of new objects.");
  }
  ProjectObject* object = buildObject(classType);
  if (!object) return nullptr;
  object->set_project(this);
  mCurrentObject = object;
  mObjects.push_back(object);
  object->setObjectIdNoEvent(id);
  if (nsGraph::Graph* graph = applicationGraph()) graph->updateUniqueObjectId(id);
  object->Label.set_value_no_event(label);
  object->ClassLabel.set_value_no_event(classType);
  object->Suppressed.set_value_no_event(suppressed);
  object->IsChild.set_value_no_event(isChild);
  mObjectMap[id] = object;
  mLastObjectId = std::max(mLastObjectId, id);
  const StatusMark adding(*object, ProjectObject::Adding);
  signal_create_object(*object);
  object->initPropertiesAfterCreation();
  return object;
}

unsigned int Project::newObjectId() const {
  if (nsGraph::Graph* graph = applicationGraph()) return graph->uniqueObjectIdGenerator();
  // Counted on from every id the project has held: one of an object since removed would bind
  // the links still left to that object to the new one.
  const unsigned int last =
      std::max(mLastObjectId, mObjectMap.empty() ? 0u : mObjectMap.rbegin()->first);
  if (last >= nsGraph::Graph::lastObjectId) {
    throw Viraz::ExceptionHandler("No object id is left in the project.");
  }
  return last + 1;
}

void Project::_add_object(ProjectObject* object, const char* name) {
  object->Label.set_value(get_unique_object_name(name));
  mObjectMap[object->getObjectId()] = object;
  mLastObjectId = std::max(mLastObjectId, object->getObjectId());
  mObjects.push_back(object);
  signal_create_object(*object);
  mCurrentObject = object;
  signal_activate_object(*object);
}

void Project::removeObject(unsigned int id) {
  const auto it = mObjectMap.find(id);
  if (it == mObjectMap.end()) return;
  ProjectObject* object = it->second;
  if (refuseRemovalWhileAnnounced(*object) || refuseRemovalWhileRunning(*object) ||
      refuseRemovalWhileChanging(*object))
    return;
  if (mCurrentObject == object) mCurrentObject = nullptr;
  announceRemoval(*this, *object);
  forgetInRecomputes(object);
  destory_object_dependency(object, true);
  // Objects of other projects may link to it too.
  if (Application::_pcSingleton) {
    for (Project* other : Application::_pcSingleton->get_projects()) {
      if (other != this) other->releaseLinksTo({object});
    }
  }
  releaseChildren(mObjects, object);
  const auto position = std::find(mObjects.begin(), mObjects.end(), object);
  if (position != mObjects.end()) mObjects.erase(position);
  if (mAnnotationsGroup == object) mAnnotationsGroup = nullptr;
  mObjectMap.erase(id);
  if (nsGraph::Graph* graph = applicationGraph()) graph->remove_vertices_of({object});
  delete object;
  setDirty(true);
}

void Project::_delete_object(ProjectObject* object) {
  if (!object || refuseRemovalWhileAnnounced(*object) || refuseRemovalWhileRunning(*object) ||
      refuseRemovalWhileChanging(*object))
    return;
  const unsigned int id = object->getObjectId();
  if (mCurrentObject == object) mCurrentObject = nullptr;
  announceRemoval(*this, *object);
  forgetInRecomputes(object);
  // The object is destroyed: no link of this project's objects or of other projects' may keep
  // pointing at it.
  releaseLinksTo({object});
  if (Application::_pcSingleton) {
    for (Project* other : Application::_pcSingleton->get_projects()) {
      if (other != this) other->releaseLinksTo({object});
    }
  }
  releaseChildren(mObjects, object);
  mObjectMap.erase(id);
  const auto position = std::find(mObjects.begin(), mObjects.end(), object);
  if (position != mObjects.end()) mObjects.erase(position);
  if (mAnnotationsGroup == object) mAnnotationsGroup = nullptr;
  if (nsGraph::Graph* graph = applicationGraph()) graph->remove_vertices_of({object});
  delete object;
  setDirty(true);
}

bool Project::refuseRemovalWhileAnnounced(const ProjectObject& object) const {
  // A slot that hears the object's removal and removes it too: the removal under way takes it.
  if (object.testStatus(ProjectObject::Removing)) return true;
  // The addition goes on with the object once its slots return.
  if (!object.testStatus(ProjectObject::Adding)) return false;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: object '%s' cannot be removed while it is being added to a project.\n",
      object.Label.get_value());
  return true;
}

bool Project::refuseRemovalWhileChanging(const ProjectObject& object) const {
  // The property's setter and the object's change handling go on with it once the slots that
  // hear of the change return.
  if (!object.testStatus(ProjectObject::Announcing)) return false;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: object '%s' cannot be removed while a change of it is being announced.\n",
      object.Label.get_value());
  return true;
}

bool Project::refuseRemovalWhileRunning(const ProjectObject& object) const {
  // Its run, or a change it makes there, is still on the stack and goes on with it.
  if (!object.testStatus(ProjectObject::Executing)) return false;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: object '%s' cannot be removed while it recomputes.\n", object.Label.get_value());
  return true;
}

void Project::forgetInRecomputes(const ProjectObject* object) {
  auto forget = [object](Project& project) {
    for (auto& entry : project.mObjectOfVertex) {
      if (entry.second == object) entry.second = nullptr;
    }
    project.forgetFailuresOf({object});
  };
  forget(*this);
  if (!Application::_pcSingleton) return;
  for (Project* other : Application::_pcSingleton->get_projects()) {
    if (other != this) forget(*other);
  }
}

ProjectObject* Project::move_object(ProjectObject* object, bool linked) {
  if (!object) return nullptr;
  Project* source = object->get_project();
  if (!source || source == this) return nullptr;
  // A slot that hears of the object's addition, move or removal and moves it: the operation under
  // way goes on with the object once the slots return, in the project it has it in.
  const char* underWay = object->testStatus(ProjectObject::Adding)     ? "it is being added to a project"
                         : object->testStatus(ProjectObject::Removing) ? "it is being removed from its project"
                                                                       : nullptr;
  if (underWay) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: object '%s' cannot be moved while %s.\n",
                                                 object->Label.get_value(), underWay);
    return nullptr;
  }
  const StatusMark adding(*object, ProjectObject::Adding);
  // The slots that hear of the move (the object's leaving, its arrival, its new label) cannot
  // close either project from under it: the one it leaves holds it no longer once it has left,
  // the one it moves into not yet while it leaves.
  const ScopedCount leaving(source->mMoving), arriving(mMoving);
  // Objects read from two files keep the ids stored there, so this project may hold the id
  // already: the object then takes a new one rather than the place of the object here.
  const unsigned int id =
      mObjectMap.count(object->getObjectId()) ? newObjectId() : object->getObjectId();
  source->destory_object_dependency(object, false);
  const std::string name = get_unique_object_name(object->Label.get_value());
  if (source->mCurrentObject == object) source->mCurrentObject = nullptr;
  source->signal_remove_object(*object);
  source->mObjectMap.erase(object->getObjectId());
  const auto position = std::find(source->mObjects.begin(), source->mObjects.end(), object);
  if (position != source->mObjects.end()) source->mObjects.erase(position);
  if (source->mAnnotationsGroup == object) source->mAnnotationsGroup = nullptr;
  source->setDirty(true);
  setDirty(true);
  object->setObjectIdNoEvent(id);
  _add_object(object, name.c_str());
  object->set_project(this);

  std::vector<Property*> properties;
  object->get_property_array(properties);
  for (Property* property : properties) {
    if (property->getTypeId() == PropertyCouple::getClassTypeId()) {
      auto* couple = static_cast<PropertyCouple*>(property);
      if (linked && couple->get_value()) {
        ProjectObject* target = couple->get_value();
        move_object(target, true);
        couple->set_value(target);
      } else if (!linked) {
        couple->set_value(nullptr);
      }
    } else if (property->getTypeId() == PropertyCoupleArray::getClassTypeId()) {
      auto* array = static_cast<PropertyCoupleArray*>(property);
      if (linked) {
        const std::vector<ProjectObject*> targets = array->objects;
        for (ProjectObject* target : targets) move_object(target, true);
        array->set_values(targets);
      } else {
        array->set_values({});
      }
    }
  }
  // A tree parent never lies in another project: the objects left behind lose the moved one
  // as parent, and the moved one keeps its own parent only when that moved along.
  releaseChildren(source->mObjects, object);
  ProjectObject* parent = object->getParent();
  if (parent && parent->get_project() != this) object->setParent(nullptr);
  return object;
}

std::string Project::get_unique_object_name(const char* name) const {
  if (!name || !*name) return std::string();
  const std::string base = Viraz::UtilityBox::get_identifier(name);
  std::vector<std::string> labels;
  for (const auto& entry : mObjectMap) labels.push_back(entry.second->Label.get_value());
  return Viraz::UtilityBox::get_unique_name(base, labels, 0);
}

// --- lookups ---------------------------------------------------------------------------

ProjectObject* Project::get_object(unsigned int id) const {
  const auto it = mObjectMap.find(id);
  return it == mObjectMap.end() ? nullptr : it->second;
}

unsigned int Project::get_object_id(ProjectObject* object) const {
  for (const auto& entry : mObjectMap) {
    if (entry.second == object) return entry.first;
  }
  return 0;
}

const char* Project::get_object_name(unsigned int id) const {
  const ProjectObject* object = get_object(id);
  return object ? object->Label.get_value() : nullptr;
}

std::vector<ProjectObject*> Project::get_objects_of_type(const Viraz::TypeInfo& type) const {
  std::vector<ProjectObject*> found;
  for (ProjectObject* object : mObjects) {
    if (object->getTypeId().is_inherited_from(type)) found.push_back(object);
  }
  return found;
}

std::vector<ProjectObject*> Project::get_objects_of_type_string(const char* typeName) const {
  std::vector<ProjectObject*> found;
  if (!typeName) return found;
  for (ProjectObject* object : mObjects) {
    if (std::string(object->getTypeId().get_name()) == typeName) found.push_back(object);
  }
  return found;
}

unsigned int Project::get_num_objects_of_type(const Viraz::TypeInfo& type) const {
  unsigned int count = 0;
  for (const auto& entry : mObjectMap) {
    if (entry.second->getTypeId().is_inherited_from(type)) ++count;
  }
  return count;
}

std::vector<ProjectObject*> Project::objectsInIdOrder() const {
  std::vector<ProjectObject*> objects;
  for (const auto& entry : mObjectMap) objects.push_back(entry.second);
  return objects;
}

bool Project::is_poked() const {
  return std::any_of(mObjects.begin(), mObjects.end(),
                     [](const ProjectObject* object) { return object->isTouched(); });
}

std::vector<ProjectObject*> Project::get_poked() const {
  std::vector<ProjectObject*> poked;
  for (ProjectObject* object : mObjects) {
    if (object->isTouched()) poked.push_back(object);
  }
  return poked;
}

void Project::purge_poked() {
  for (ProjectObject* object : mObjects) {
    object->setStatus(ProjectObject::Touched, false);
    object->get_property_state(Property::Touched, false);
  }
}

}  // namespace Obj
