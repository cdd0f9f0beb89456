/*
 * Keeps the choice of one object from a library project, held both as the object's id and as a
 * position in two parallel lists of ids and names. The id is the lasting choice; the position is
 * worked out from it when an id is set or the lists are rebuilt, and the shown text is read
 * through the position. When a library object is deleted, the choices that name it are set back to
 * id 0 across the open projects.
 */
#include "PropertyAdvEnum.h"

#include <cstring>

#include "Application.h"
#include "Project.h"
#include "ProjectObject.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyAdvEnum, Obj::PropertyInteger)
KV_TYPESYSTEM_SOURCE(Obj::PropertyAdvEnum2, Obj::PropertyInteger)

namespace Obj {

// --- PropertyAdvEnumBase ---------------------------------------------------------------

PropertyAdvEnumBase::PropertyAdvEnumBase() = default;

// The lists of ids and names are not copied, so the new property has no text for its value until
// they are filled.
PropertyAdvEnumBase::PropertyAdvEnumBase(const PropertyAdvEnumBase& other)
    : PropertyInteger(other), ObjectIdChoice(), _selectedId(other._selectedId) {}

PropertyAdvEnumBase& PropertyAdvEnumBase::operator=(const PropertyAdvEnumBase& other) {
  _value = other._value;
  _selectedId = other._selectedId;
  return *this;
}

PropertyAdvEnumBase::~PropertyAdvEnumBase() = default;

// The names are cut or padded to the number of ids: ids 4, 7, 9 with names A, B give A, B and an
// empty name.
void PropertyAdvEnumBase::set_enums(const std::vector<unsigned int>& ids,
                                    const std::vector<std::string>& names) {
  _ids = ids;
  _names.assign(ids.size(), std::string());
  for (std::size_t i = 0; i < names.size() && i < _names.size(); ++i) _names[i] = names[i];
}

void PropertyAdvEnumBase::set_enum_array(const std::vector<std::string>& names) { _names = names; }

// An unlisted id also gives 0, the position of the first entry, so the position alone cannot tell
// the two cases apart.
long PropertyAdvEnumBase::positionOf(unsigned int id) const {
  for (std::size_t i = 0; i < _ids.size(); ++i) {
    if (_ids[i] == id) return static_cast<long>(i);
  }
  return 0;
}

void PropertyAdvEnumBase::set_valueId(unsigned int id) {
  setNotified([&] { set_valueId_no_event(id); });
}

// The number is an object id, not a list position. Only its low 32 bits count, so -1 becomes
// 4294967295.
void PropertyAdvEnumBase::set_value(long id) {
  set_valueId(static_cast<unsigned int>(static_cast<unsigned long>(id) & 0xFFFFFFFFul));
}

// The id is kept even when it is not listed, which lets a later rebuild find it. With ids 4, 7, 9,
// choosing 7 gives position 1; choosing 12 gives position 0 while 12 stays the chosen id.
long PropertyAdvEnumBase::set_valueId_no_event(unsigned int id) {
  _selectedId = id;
  _value = positionOf(id);
  return _value;
}

// The first of several equal labels wins. An unknown label leaves the choice alone and announces
// nothing.
void PropertyAdvEnumBase::set_value(const std::string& label) {
  for (std::size_t i = 0; i < _names.size(); ++i) {
    if (_names[i] != label) continue;
    // A label that set_enum_array added beyond the ids has no object to choose.
    if (i >= _ids.size()) return;
    set_valueId(_ids[i]);
    return;
  }
}

// The pointer refers to the stored name and lasts only until the names are replaced. An empty list
// gives null, as position 0 is already past its end.
const char* PropertyAdvEnumBase::get_value_asString() const {
  if (_value < 0 || static_cast<std::size_t>(_value) >= _names.size()) return nullptr;
  return _names[static_cast<std::size_t>(_value)].c_str();
}

bool PropertyAdvEnumBase::isValue(const char* text) const {
  const char* chosen = get_value_asString();
  return chosen && text && std::strcmp(chosen, text) == 0;
}

bool PropertyAdvEnumBase::isPartOf(const char* text) const { return isValue(text); }

namespace {

// The coordinate-system container is registered with the section library's kind, but its
// objects are no sections of the beam parts.
bool isCoordinateSystemContainer(const Project& project) {
  const Viraz::TypeInfo containers = Viraz::TypeInfo::get_type_from_name("Fem::ProjectCoordinateSystems");
  return !containers.is_bad() && project.getTypeId().is_inherited_from(containers);
}

}  // namespace

// The first fitting project in the application's order is the library. Listing and resetting both
// ask here, so they agree on which project the ids belong to.
Project* PropertyAdvEnumBase::library_of(kvCAE::DocTag kind) {
  Application* application = Application::_pcSingleton;
  if (!application) return nullptr;
  for (Project* project : application->get_projects(kind)) {
    if (kind == kvCAE::DOC_SECTION && isCoordinateSystemContainer(*project)) continue;
    return project;
  }
  return nullptr;
}

Project* PropertyAdvEnumBase::source_project() const { return library_of(source_kind()); }

// Counts in the library itself with the same suppressed filter as get_objects_of_type_name, so it
// does not depend on the lists having been filled.
int PropertyAdvEnumBase::get_num_of_objects() const {
  Project* source = source_project();
  if (!source) return 0;
  int count = 0;
  for (const ProjectObject* object : source->get_objects_of_type(ProjectObject::getClassTypeId())) {
    if (!object->isSuppressed()) ++count;
  }
  return count;
}

// Both lists are filled in the same pass to keep their positions matched. This happens without
// notification, and without a library both end empty.
const std::vector<std::string>& PropertyAdvEnumBase::get_objects_of_type_name() {
  _names.clear();
  _ids.clear();
  if (Project* source = source_project()) {
    for (const ProjectObject* object : source->get_objects_of_type(ProjectObject::getClassTypeId())) {
      if (object->isSuppressed()) continue;
      _ids.push_back(object->getObjectId());
      _names.emplace_back(object->Label.get_value());
    }
  }
  // The editor shows the entry at the position: it follows the chosen object into the new
  // list (a library read after its users, an entry before it removed), 0 when it is unlisted.
  _value = positionOf(_selectedId);
  return _names;
}

void PropertyAdvEnumBase::reset_selections_of(const Project& project, const ProjectObject& deleted) {
  const kvCAE::DocTag kind = project.getDocTag();
  if (kind != kvCAE::DOC_MATERIAL && kind != kvCAE::DOC_SECTION) return;
  Application* application = Application::_pcSingleton;
  if (!application) return;
  // The choices list from the library of the kind; another project of that kind may hold an
  // object of the same id (libraries read from files), whose removal leaves them.
  if (library_of(kind) != &project) return;
  const unsigned int id = deleted.getObjectId();
  for (Project* open : application->get_projects()) {
    for (ProjectObject* owner : open->get_objects()) {
      // The object being removed may still be among its project's objects; its own choices need no
      // reset.
      if (owner == &deleted) continue;
      std::vector<Property*> properties;
      owner->get_property_array(properties);
      for (Property* property : properties) {
        auto* choice = dynamic_cast<PropertyAdvEnumBase*>(property);
        if (choice && choice->source_kind() == kind && choice->get_valueId() == id) {
          // Goes through the notifying setter, so the owner's container learns that its choice is
          // gone.
          choice->set_value(0L);
        }
      }
    }
  }
}

// --- the two classes -------------------------------------------------------------------

PropertyAdvEnum::PropertyAdvEnum() = default;
PropertyAdvEnum::~PropertyAdvEnum() = default;

const char* PropertyAdvEnum::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyAdvEnumItem";
}

Property* PropertyAdvEnum::Copy() const { return new PropertyAdvEnum(*this); }

void PropertyAdvEnum::Paste(const Property& from) { pasteSame<PropertyAdvEnum>(from); }

PropertyAdvEnum2::PropertyAdvEnum2() = default;
PropertyAdvEnum2::~PropertyAdvEnum2() = default;

const char* PropertyAdvEnum2::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyAdvEnumItem2";
}

// The selection logic is all in the shared base; Copy has to be written per class so that the new
// object has the right type.
Property* PropertyAdvEnum2::Copy() const { return new PropertyAdvEnum2(*this); }

void PropertyAdvEnum2::Paste(const Property& from) { pasteSame<PropertyAdvEnum2>(from); }

}  // namespace Obj
