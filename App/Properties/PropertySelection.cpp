/*
 * Holds chosen project objects and a sub-element name for each in parallel lists, plus a separate
 * list of ids from which the object pointers can be looked up again. Setters that take objects
 * leave the ids alone, while setters that take a project store the ids and resolve each through
 * Project::get_object. Both kinds first save the former objects and names as the previous ones;
 * relinking does not. The pointers are borrowed and never deleted here, so entries of an object
 * have to be dropped before it is destroyed.
 */
#include "PropertySelection.h"

#include <cstring>

#include "Project.h"
#include "ProjectObject.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertySelection, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyCSGeometry, Obj::PropertySelection)
KV_TYPESYSTEM_SOURCE_ABSTRACT(Obj::PropertyTopology, Obj::Property)

namespace Obj {

PropertySelection::PropertySelection() = default;

PropertySelection::~PropertySelection() = default;

// The previous objects and names are not taken over; the target keeps its own snapshot.
PropertySelection& PropertySelection::operator=(const PropertySelection& other) {
  objects = other.objects;
  names = other.names;
  selectionType = other.selectionType;
  ids = other.ids;
  return *this;
}

// Must run before the lists change. It holds one step only: a second change overwrites what the
// first one saved.
void PropertySelection::takeSnapshot() {
  previousObjects = objects;
  previousNames = names;
}

void PropertySelection::set_value(ProjectObject* object, const char* name) {
  // A null object does not clear the selection; passing empty lists to set_values does.
  if (!object) return;
  setNotified([&] {
    takeSnapshot();
    objects.assign(1, object);
    // A null name is stored as an empty string, since building a std::string from a null pointer
    // is undefined.
    names.assign(1, name ? std::string(name) : std::string());
  });
}

void PropertySelection::set_values(const std::vector<ProjectObject*>& newObjects,
                                   const std::vector<std::string>& newNames) {
  setNotified([&] { set_values_no_event(newObjects, newNames); });
}

void PropertySelection::set_values_no_event(const std::vector<ProjectObject*>& newObjects,
                                            const std::vector<std::string>& newNames) {
  // The arguments may refer to this selection's own public previous lists, which takeSnapshot
  // overwrites, so they are copied first. Restoring with the previous lists thus swaps the two
  // states: with A current and B previous, B is copied, A becomes previous and B becomes current.
  const std::vector<ProjectObject*> objectCopy = newObjects;
  const std::vector<std::string> nameCopy = newNames;
  takeSnapshot();
  objects = objectCopy;
  names = nameCopy;
}

void PropertySelection::storeFromIds(const Project* project, const std::vector<unsigned int>& newIds,
                                     const std::vector<std::string>& newNames) {
  // Copied before the snapshot for the same reason as in set_values_no_event: newNames may be
  // previousNames itself.
  const std::vector<unsigned int> idCopy = newIds;
  const std::vector<std::string> nameCopy = newNames;
  takeSnapshot();
  ids = idCopy;
  objects.clear();
  // An id that resolves to null still takes a place, which keeps objects, names and ids aligned by
  // index.
  for (unsigned int id : ids) objects.push_back(project->get_object(id));
  names = nameCopy;
}

void PropertySelection::set_values(const Project* project, const std::vector<unsigned int>& newIds,
                                   const std::vector<std::string>& newNames) {
  // Refused before setNotified is entered, so a rejected call changes nothing and notifies nobody.
  if (!project || newIds.size() != newNames.size()) return;
  setNotified([&] { storeFromIds(project, newIds, newNames); });
}

void PropertySelection::set_values_no_event(const Project* project,
                                            const std::vector<unsigned int>& newIds,
                                            const std::vector<std::string>& newNames) {
  if (!project || newIds.size() != newNames.size()) return;
  storeFromIds(project, newIds, newNames);
}

// The stored ids set the length. Three ids with two names give a third, empty name, and a
// selection set only through objects, with no ids stored, comes out empty.
void PropertySelection::relink(const Project* project) {
  objects.resize(ids.size(), nullptr);
  names.resize(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) objects[i] = project->get_object(ids[i]);
}

void PropertySelection::relinkObjects(const Project* project) {
  if (!project) return;
  setNotified([&] { relink(project); });
}

void PropertySelection::relinkObjectsNoEvent(const Project* project) {
  if (!project) return;
  relink(project);
}

// Reads the ids from the live objects, not from the stored list; the two can differ after a setter
// that takes objects.
std::vector<unsigned int> PropertySelection::get_valueIds() const {
  std::vector<unsigned int> result;
  for (const ProjectObject* object : objects) {
    if (object) result.push_back(object->getObjectId());
  }
  return result;
}

void PropertySelection::get_valueIdsAndNames(std::vector<unsigned int>& outIds,
                                             std::vector<std::string>& outNames) const {
  outIds.clear();
  outNames.clear();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]) continue;
    outIds.push_back(objects[i]->getObjectId());
    // An entry beyond the end of the names gets an empty one, so the two output lists stay equally
    // long.
    outNames.push_back(i < names.size() ? names[i] : std::string());
  }
}

bool PropertySelection::remove_object_no_event(const ProjectObject* object) {
  if (!object) return false;
  bool found = false;
  std::vector<ProjectObject*> keptObjects;
  std::vector<std::string> keptNames;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i] == object) {
      found = true;
      continue;
    }
    keptObjects.push_back(objects[i]);
    if (i < names.size()) keptNames.push_back(names[i]);
  }
  // Asks the object for its id, so it must still be alive when this is called.
  const unsigned int id = object->getObjectId();
  std::vector<unsigned int> keptIds;
  // The ids are searched separately, because an id can be stored while no pointer to its object is
  // in the list; that alone counts as found.
  for (unsigned int stored : ids) {
    if (stored == id) {
      found = true;
      continue;
    }
    keptIds.push_back(stored);
  }
  if (!found) return false;
  // The snapshot taken here still holds the dropped object until clear_previous_values_no_event or
  // another change replaces it. The ids are assigned separately, since this setter leaves them
  // alone.
  set_values_no_event(keptObjects, keptNames);
  ids = keptIds;
  return true;
}

// A single null entry makes the whole selection count as having no value.
bool PropertySelection::hasValue() const {
  if (objects.empty() || names.empty()) return false;
  for (const ProjectObject* object : objects) {
    if (!object) return false;
  }
  return true;
}

bool PropertySelection::isValidSelection() const {
  if (objects.size() != names.size() || objects.empty()) return false;
  // A lone entry named "null" means no selection; the name is not special among several entries.
  return !(names.size() == 1 && names[0] == "null");
}

// Every name must begin with "Face": "Face1" and "Face12" together pass, but adding "Edge3" makes
// the result false.
bool PropertySelection::isSurfaceSelection() const {
  if (names.empty()) return false;
  for (const std::string& name : names) {
    if (name.compare(0, 4, "Face") != 0 || name.size() < 4) return false;
  }
  return true;
}

void PropertySelection::clear_previous_values_no_event() {
  previousObjects.clear();
  previousNames.clear();
}

// Added entries are a null object and an empty name; the stored ids keep their length.
void PropertySelection::set_size(int count) {
  objects.resize(count, nullptr);
  names.resize(count);
}

std::uint32_t PropertySelection::get_memory_usage() const {
  // Counts 8 bytes per object pointer plus the name lengths: two entries "Face1" and "Face12" give
  // 16 + 5 + 6 = 27. Ids and snapshot are left out.
  std::size_t total = 8 * objects.size();
  for (const std::string& name : names) total += name.size();
  return static_cast<std::uint32_t>(total);
}

const char* PropertySelection::get_editor_name() const {
  return "Gui::PropertyOperator::PropertySelectionItem";
}

// Carries objects and names only; the ids, selection type and snapshot of the copy start empty.
Property* PropertySelection::Copy() const {
  auto* copy = new PropertySelection();
  copy->objects = objects;
  copy->names = names;
  return copy;
}

void PropertySelection::Paste(const Property& from) {
  pasteFrom<PropertySelection>(from, [&](const PropertySelection& source) {
    const std::vector<ProjectObject*> objectCopy = source.objects;
    const std::vector<std::string> nameCopy = source.names;
    objects = objectCopy;
    names = nameCopy;
  });
}

PropertyCSGeometry::PropertyCSGeometry() = default;
PropertyCSGeometry::~PropertyCSGeometry() = default;
const char* PropertyCSGeometry::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyCSGeometryItem";
}

PropertyTopology::PropertyTopology() = default;
PropertyTopology::~PropertyTopology() = default;

}  // namespace Obj
