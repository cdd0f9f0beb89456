/*
 * Holds the contact pairs of a model as members, creates them by a search over the unsuppressed
 * parts, and puts their sides as groups into the part meshes. contactWithoutFaces and
 * contactWithEmptySide look those groups up by kind and number, so setupContactMesh has to run
 * before them with the same solver. The target side carries the contact's id and the master side
 * its negative. The four contact checks return the reason for the first contact that fails, or an
 * empty text. Loading takes two steps: resume creates the nested members and remembers ids, which
 * ExecuteAfterResume turns into members.
 */
#include "FemConnections.h"
#include "MemberRules.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "ContactSearch.h"
#include "ContactTools.h"
#include "Fem/FemNestedMembers.h"
#include "Fem/FemContact.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemUtilities.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "KMESHDataGroup.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "PersistenceHelpers.h"
#include "UnitBase.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Fem::FemConnections, Obj::ProjectObject)

namespace Fem {

FemConnections::FemConnections() {
  mVersion = 2;
  mObjectState = Interface::Valid;
  Suppressed.setStatus(Obj::Property::Hidden, true);
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&ContactDetectionDistance, &ContactDetectionAngle, &Member})
    p->set_container(this);
  // 1 mm in the current length unit, the case model's tolerance.
  double distance = 0.001;
  // The hub may not exist yet, and a conversion may give nothing usable; in both cases the default
  // 0.001 stays.
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) {
    const double converted = hub->convertByUnit(kvUnit::kvqLength, 1.0, kvUnit::UnitType(204), ContactDetectionDistance.unit);
    if (std::isfinite(converted) && converted > 0) distance = converted;
  }
  ContactDetectionDistance.set_value_no_event(distance);
  // The default angle is 35 in the unit of the property, which is written as about 0.611 when that
  // unit is the radian one. SearchContacts makes the same distinction when it reads the value.
  ContactDetectionAngle.set_value_no_event(ContactDetectionAngle.unit == kvUnit::UnitType(301) ? 35.0 * 3.141592653589793 / 180.0 : 35.0);
  KV_ADD_PROPERTY(ContactDetectionDistance, "Contact Detection Distance", "Definition", Obj::Prop_None,
                  "Distance for the contact search.");
  KV_ADD_PROPERTY(ContactDetectionAngle, "Contact Detection Angle", "Definition", Obj::Prop_None,
                  "Angle for the contact search.");
  KV_ADD_PROPERTY(Member, "Member", "Connection", Obj::Prop_None,
                  "All children contact pairs belonging to the contact group");
  Member.setStatus(Obj::Property::Hidden, true);
}

FemConnections::~FemConnections() = default;

// Drops control characters from a label so that it can serve as a group name on one line: "Pair",
// a line break and "1" become "Pair1". A null label gives an empty name.
std::string FemConnections::groupName(const char* label) {
  std::string name;
  for (const char* c = label ? label : ""; *c; ++c) {
    // Where char is signed, the bytes of non-ASCII letters are negative and would count as control
    // characters. The unsigned value keeps them, so UTF-8 labels come through whole.
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u < 0x20 || u == 0x7f) continue;
    name += *c;
  }
  return name;
}

void FemConnections::addObject(Obj::ProjectObject* contact) {
  if (!contact) return;
  // The parent is set first, so that whoever reacts to the changed list finds the contact already
  // linked to this object.
  contact->setParent(this);
  Member.add_value(contact);
}

void FemConnections::releaseObject(const Obj::ProjectObject& removed) {
  bool released = false;
  for (Obj::ProjectObject* member : Member.get_values()) {
    auto* contact = dynamic_cast<FemContact*>(member);
    if (!contact || contact == &removed) continue;
    // All three selections are searched whatever the contact's type, since a contact can still
    // hold sides from a type it had before.
    for (Obj::PropertySelection* side : {static_cast<Obj::PropertySelection*>(&contact->MasterGeometry),
                                         static_cast<Obj::PropertySelection*>(&contact->TargetGeometry),
                                         static_cast<Obj::PropertySelection*>(&contact->BodyGeometry)}) {
      if (side->remove_object_no_event(&removed)) {
        side->clear_previous_values_no_event();
        released = true;
      }
    }
  }
  // The state is worked out once, after all contacts have let go of the object, and only if one of
  // them held it.
  if (released) check_input();
}

// The result holds unsuppressed FemContact objects only. The callers below rely on this when they
// use static_cast on the entries without a test.
std::vector<Obj::ProjectObject*> FemConnections::getContacts() const {
  std::vector<Obj::ProjectObject*> contacts;
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && !member->isSuppressed() && dynamic_cast<FemContact*>(member)) contacts.push_back(member);
  return contacts;
}

std::vector<Obj::ProjectObject*> FemConnections::get_nested_objects() const {
  return nestedMembers(*this);
}

int FemConnections::check_input() {
  const MemberWalk walk(*this);
  // When the walk over the members is not entered, they are not checked and the state already
  // stored is the answer.
  if (!walk.entered()) return getObjectState();
  bool error = false, undefined = false;
  // The loop does not stop at the first error, so each unsuppressed member gets its own state
  // refreshed. Suppressed members have no influence on the result.
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    const int state = member->check_input();
    if (state == Interface::Error) error = true;
    if (state == Interface::Undefined || state == Interface::Obsolete) undefined = true;
  }
  // An error outranks an undefined member, and an obsolete member counts as undefined. A group
  // without members is valid.
  const Interface::eKVObjectState state = error ? Interface::Error : undefined ? Interface::Undefined : Interface::Valid;
  setObjectState(state);
  return state;
}

void FemConnections::on_changed(const Obj::Property* property) {
  // A changed member list makes existing solutions obsolete, as they were calculated with other
  // contacts. The loading code sets the list through the setter without event, so opening a
  // project does not reach this branch.
  if (property == &Member) {
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
  }
  Obj::ProjectObject::on_changed(property);
}

// Puts the stored ids first, in their stored order, and then the members resume created that are
// not among them. Stored ids 7, 5, 7 with the members 5 and 9 give 7, 5, 9, provided 7 is a
// contact.
void FemConnections::ExecuteAfterResume() {
  if (!mStoredMembers.empty() && mProject) {
    std::vector<Obj::ProjectObject*> members;
    for (unsigned int id : mStoredMembers) {
      Obj::ProjectObject* object = mProject->get_object(id);
      // Ids that lead to no object or to one of another class fail the cast and are dropped, as
      // are repeated ids.
      if (dynamic_cast<FemContact*>(object) && std::find(members.begin(), members.end(), object) == members.end())
        members.push_back(object);
    }
    for (Obj::ProjectObject* member : Member.get_values())
      if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
    for (Obj::ProjectObject* member : members) member->setParent(this);
    Member.set_values_no_event(members);
    // The ids are used up here, so a later call does not bring back members that were removed in
    // the meantime.
    mStoredMembers.clear();
  }
  // The members follow after the list is complete, so each of them already has its parent when its
  // own step runs.
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
}

void FemConnections::deepCopy(const Obj::ProjectObject& other) {
  // Copying an object onto itself changes nothing. A source of another class passes on only what
  // the base class copies.
  if (&other == this) return;
  if (const auto* c = dynamic_cast<const FemConnections*>(&other)) {
    Member = c->Member;
    ContactDetectionDistance = c->ContactDetectionDistance;
    ContactDetectionAngle = c->ContactDetectionAngle;
  }
  Obj::ProjectObject::deepCopy(other);
}

void FemConnections::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  ContactDetectionDistance.onUnitsChanged(units);
  ContactDetectionAngle.onUnitsChanged(units);
}

void FemConnections::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemConnections";
  value["label"] = Label.get_value();
}

void FemConnections::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemConnections");
  {
    // The block ends the life of the group handle before the base class and the members write to
    // the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "ContactDetectDistance", ContactDetectionDistance.get_value(),
                                        "Unable to write FemConnections::ContactDetectDistance.");
    Obj::persist::writeAttributeOrThrow(*group, "ContactDetectAngle", ContactDetectionAngle.get_value(),
                                        "Unable to write FemConnections::ContactDetectAngle.");
    std::vector<unsigned int> ids;
    for (const Obj::ProjectObject* member : Member.get_values())
      if (member) ids.push_back(member->getObjectId());
    // The attribute is left out for an empty list; resume then leaves mStoredMembers as it is.
    if (!ids.empty())
      Obj::persist::writeAttributeOrThrow(*group, "MemberIds", ids, "Unable to write FemConnections::MemberIds.");
  }
  Obj::ProjectObject::save(writer, own);
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void FemConnections::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  resumeNumber(group, "ContactDetectDistance", ContactDetectionDistance, Label.get_value());
  resumeNumber(group, "ContactDetectAngle", ContactDetectionAngle, Label.get_value());
  // The ids are only kept here. They are looked up in ExecuteAfterResume, since a member stored
  // elsewhere in the project may not have been read yet.
  Importer::resumeAttribute(group, "MemberIds", mStoredMembers);
  std::vector<Obj::ProjectObject*> created;
  Importer::parseDocumentObjects(reader, path, mProject, &created);
  std::vector<Obj::ProjectObject*> members;
  for (Obj::ProjectObject* object : created) {
    // An object that does not belong here has already been created in the project. It stays there
    // and is only kept out of the member list.
    if (!Obj::member_rules::holds(*this, *object)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The object '%s' (%s) stored in the connections '%s' is no contact and stays outside it.\n",
          object->Label.get_value(), object->getTypeId().get_name(), Label.get_value());
      continue;
    }
    object->setParent(this);
    members.push_back(object);
  }
  Member.set_values_no_event(members);
  Obj::ProjectObject::resume(reader, path);
}

// False means that the search could not run; true means that it ran, even when it found no pair.
// Contacts that exist already are kept, and the found pairs are added beside them.
bool FemConnections::SearchContacts() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto* geometry = project ? dynamic_cast<FemGeometryGroup*>(project->getGeometryGroup()) : nullptr;
  if (!geometry || !project->getMeshGroup()) return false;
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  // A contact needs two parts, so a single unsuppressed part ends the search with a warning.
  if (!geometry->getUnsuppressedPartIdNames(ids, names) || ids.size() < 2) {
    Viraz::MsgConsoleSingleton::Instance().Warning("No enough geometries for contact search.\n");
    return false;
  }
  auto& hooks = KeyObjectHooks::instance();
  auto* components = hooks.meshComponents
                         ? static_cast<kvMsh::MeshComponents*>(hooks.meshComponents(*project->getMeshGroup()))
                         : nullptr;
  if (!components) return false;
  const double distance = ContactDetectionDistance.get_value();
  double angle = ContactDetectionAngle.get_value();
  // The search and the messages use degrees, so an angle held in radians is converted: 0.611
  // becomes about 35.
  if (ContactDetectionAngle.unit == kvUnit::UnitType(301)) angle = angle * 180.0 / kvUnit::Utilities::UnitBase::dPI;
  // The search takes faces nearer than the distance and within the angle: with either not
  // positive it could find no pair at all.
  if (!(distance > 0.0 && std::isfinite(distance) && angle > 0.0 && std::isfinite(angle))) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: The contact search of %s needs a positive detection distance and angle, where they are %g and %g "
        "degrees.\n",
        Label.get_value(), distance, angle);
    return false;
  }
  Viraz::MsgConsoleSingleton::Instance().Message("Detection distance: %f, detection angle: %f.\n", distance, angle);
  kvMsh::ContactSearch search(ids, names, components);
  const std::vector<kvMsh::MasterSlaveItem*> items = search.FindContactPairs(distance, angle, true);
  for (kvMsh::MasterSlaveItem* item : items) {
    if (!item) continue;
    auto* contact = dynamic_cast<FemContact*>(project->add_object("Fem::FemContact", item->getName().c_str()));
    if (!contact) continue;
    // The contact joins the group before its sides are known. If either side of the found pair
    // cannot be read, it remains as a contact with neither side set.
    addObject(contact);
    std::vector<unsigned int> masterIds, targetIds;
    std::vector<std::string> masterNames, targetNames;
    if (item->getMasterSlaveGeometries(0, masterIds, masterNames) &&
        item->getMasterSlaveGeometries(1, targetIds, targetNames)) {
      // Both sides are set without events, and the after-resume step that follows lets the contact
      // catch up with them in one go.
      contact->MasterGeometry.set_values_no_event(project, masterIds, masterNames);
      contact->TargetGeometry.set_values_no_event(project, targetIds, targetNames);
      contact->ExecuteAfterResume();
    }
  }
  if (items.empty()) {
    Viraz::MsgConsoleSingleton::Instance().Log("No contact pairs found.\n");
  } else {
    Viraz::MsgConsoleSingleton::Instance().Log("Found number of contact pairs: %d \n", static_cast<int>(items.size()));
    Geom::HostServices::instance().expandObject(*this, Geom::HostServices::Expand);
  }
  check_input();
  return true;
}

// Must run again whenever the solver type changes, because the kinds of group and the contact
// types that get one depend on it.
void FemConnections::setupContactMesh(int solverType) {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project || !project->getMeshGroup()) return;
  auto& hooks = KeyObjectHooks::instance();
  if (hooks.getKMeshByPartId) {
    for (Obj::ProjectObject* object : project->get_objects_of_type(Geom::ShapeFeature::getClassTypeId())) {
      if (object->isSuppressed()) continue;
      auto* mesh = static_cast<KMESHMesh*>(hooks.getKMeshByPartId(*project->getMeshGroup(), object->getObjectId()));
      if (!mesh) continue;
      // These are the kinds the switch below can add. Removing them first keeps groups of an
      // earlier run or another solver out of the meshes, also for parts that no longer have a
      // contact.
      for (int kind : {1, 2, 11, 6, 7}) mesh->RemoveGroups(static_cast<eGUIGroupType>(kind));
    }
  }
  for (Obj::ProjectObject* object : getContacts()) {
    auto* contact = static_cast<FemContact*>(object);
    // Group numbers are signed and the master side needs the negative id, so an id above INT_MAX
    // cannot be used.
    if (contact->getObjectId() > static_cast<unsigned int>(INT_MAX)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The contact %s has the id %u, which no contact group can carry; it is left out.\n",
          contact->Label.get_value(), contact->getObjectId());
      continue;
    }
    const int id = static_cast<int>(contact->getObjectId());
    const std::string name = groupName(contact->Label.get_value());
    const int type = contact->getContactType();
    // Adds both sides of a contact under one name, told apart by kind and sign: contact 42 gives
    // the target group 42 and the master group -42. The hook is preferred where one is installed.
    auto sides = [&](int targetKind, int masterKind) {
      auto add = [&](int kind, int number, const Obj::PropertySelection& side) {
        if (hooks.addContactGroup)
          hooks.addContactGroup(*project, kind, number, name, side.objects, side.names);
        else
          FemUtilities::addContactGroup(*project, kind, number, name, side.objects, side.names);
      };
      add(targetKind, id, contact->TargetGeometry);
      add(masterKind, -id, contact->MasterGeometry);
    };
    // The Abaqus deck names the two surfaces of every contact as the CalculiX deck does. A self
    // contact's side is its bodies: a master and target it still holds from another type are
    // none of its sides.
    switch (solverType) {
      case 3: case 6: case 8: case 12: case 15: case 16:
        // These solvers get no group for a contact of type 4.
        if (type != 4) sides(1, 2);
        break;
      case 4:
        // This is the only branch that writes a self contact, as a group of bodies of kind 11
        // under the positive id.
        if (type == 4) addContactGroup(11, id, name, contact->BodyGeometry.objects);
        else sides(1, 2);
        break;
      case 2:
        // Type 1 goes under its own kinds 6 and 7, types 2 and 3 under the usual 1 and 2, and
        // other types get no group here.
        if (type == 1) sides(6, 7);
        else if (type == 2 || type == 3) sides(1, 2);
        break;
      default: break;
    }
  }
}

std::string FemConnections::contactWithoutFaces() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto& hooks = KeyObjectHooks::instance();
  // An empty text is also the answer when there is no mesh to look at, so it does not prove that
  // the contacts were checked.
  if (!project || !project->getMeshGroup() || !hooks.getKMeshByPartId) return {};
  // The faces of the side's contact group in the mesh of a solid part: the mesh file names a
  // surface by the solid elements under its faces and their sides, and leaves out the faces of
  // shells, edges and vertices.
  auto solidFaces = [&](Obj::ProjectObject& part, int kind, int id) {
    auto* mesh = static_cast<KMESHMesh*>(hooks.getKMeshByPartId(*project->getMeshGroup(), part.getObjectId()));
    std::size_t count = 0;
    if (!mesh) return count;
    for (const auto& [key, group] : mesh->get_group_map()) {
      const KMESHDataGroupBase* data = group ? group->get_group_database() : nullptr;
      // The kind and the signed number together identify the side. A group of nodes or edges with
      // the same number is passed over.
      if (!data || group->get_kind() != static_cast<unsigned>(kind) || data->get_id() != id ||
          data->get_type() != KMDataElem_Face)
        continue;
      const kvMsh::MeshTopoType topology = data->getMeshTopoType();
      if (topology != kvMsh::MeshTopoSolid && topology != kvMsh::MeshTopoFluid3d) continue;
      for (KMDataElemIteratorPtr it = data->get_elements(); it && it->more();)
        if (it->next()) ++count;
    }
    return count;
  };
  for (Obj::ProjectObject* object : getContacts()) {
    auto* contact = static_cast<FemContact*>(object);
    const int type = contact->getContactType();
    // Only types 1 to 3 are examined. Larger ids are skipped because setupContactMesh gives them
    // no group.
    if (type < 1 || type > 3 || contact->getObjectId() > static_cast<unsigned int>(INT_MAX)) continue;
    const int id = static_cast<int>(contact->getObjectId());
    const struct {
      const char* name;
      int kind, number;
      const Obj::PropertySelection& side;
    } sides[] = {{"master", 2, -id, contact->MasterGeometry}, {"target", 1, id, contact->TargetGeometry}};
    for (const auto& s : sides) {
      std::size_t faces = 0;
      std::string suppressed;
      // A part of the side that gives no solid face (a shell, an edge) beside one that does
      // would be left out of the side's surface.
      const Obj::ProjectObject* faceless = nullptr;
      for (Obj::ProjectObject* part : s.side.objects) {
        if (!part) continue;
        // A suppressed part is only noted for the message. It is neither searched nor taken as the
        // faceless part.
        if (part->isSuppressed()) {
          suppressed += (suppressed.empty() ? "\"" : ", \"") + std::string(part->Label.get_value()) + "\"";
          continue;
        }
        const std::size_t own = solidFaces(*part, s.kind, s.number);
        // The first part without a solid face is remembered, so that the message can name one
        // definite part when the rest of the side is fine.
        if (own == 0 && !faceless) faceless = part;
        faces += own;
      }
      std::string why = std::string("the contact \"") + groupName(contact->Label.get_value()) + "\" has no face of a solid element on its " + s.name + " side";
      // With some faces found, the side passes only if none of its unsuppressed parts came out
      // empty; with no faces at all, the message speaks of the whole side.
      if (faces > 0) {
        if (!faceless) continue;
        return why + " in the part \"" + faceless->Label.get_value() + "\": choose faces of meshed solid parts for both sides";
      }
      if (!suppressed.empty()) why += " (it lies on the suppressed part " + suppressed + ")";
      return why + ": choose faces of meshed solid parts for both sides";
    }
  }
  return {};
}

namespace {

/// True when setupContactMesh puts the master and target sides of a contact of this type into
/// the meshes of the solver's deck.
bool sidesGoIntoMeshes(int solverType, const FemContact& contact) {
  // The conditions mirror the switch in setupContactMesh. A solver or type added there has to be
  // added here too, or the checks that ask this function pass over its contacts.
  if (contact.getObjectId() > static_cast<unsigned int>(INT_MAX)) return false;
  const int type = contact.getContactType();
  switch (solverType) {
    case 3: case 6: case 8: case 12: case 15: case 16:
    case 4: return type != 4;
    case 2: return type >= 1 && type <= 3;
    default: return false;
  }
}

}  // namespace

std::string FemConnections::contactWithEmptySide(int solverType) const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto& hooks = KeyObjectHooks::instance();
  if (!project || !project->getMeshGroup() || !hooks.getKMeshByPartId) return {};
  // The members of the side's group in the part's mesh; a group of bodies (a self contact's,
  // or a side given as whole bodies) names its parts and holds no element, and counts as one.
  auto members = [&](const Obj::ProjectObject& part, int kind, int id) {
    auto* mesh = static_cast<KMESHMesh*>(hooks.getKMeshByPartId(*project->getMeshGroup(), part.getObjectId()));
    std::size_t count = 0;
    if (!mesh) return count;
    for (const auto& [key, group] : mesh->get_group_map()) {
      const KMESHDataGroupBase* data = group ? group->get_group_database() : nullptr;
      if (!data || group->get_kind() != static_cast<unsigned>(kind) || data->get_id() != id) continue;
      // Kind 11 and groups given by parts count as present even though no element is in them.
      if (data->contact_by_parts || kind == 11) ++count;
      for (KMDataElemIteratorPtr it = data->get_elements(); it && it->more();)
        if (it->next()) ++count;
    }
    return count;
  };
  for (Obj::ProjectObject* object : getContacts()) {
    auto* contact = static_cast<FemContact*>(object);
    const int type = contact->getContactType();
    // A self contact is looked at only for solver type 4, the one that writes its group of bodies.
    const bool self = solverType == 4 && type == 4 && contact->getObjectId() <= static_cast<unsigned int>(INT_MAX);
    if (!self && !sidesGoIntoMeshes(solverType, *contact)) continue;
    const int id = static_cast<int>(contact->getObjectId());
    const bool tie = solverType == 2 && type == 1;  // the FrontISTR mesh's equations
    const struct {
      const char* name;
      int kind, number;
      // Kinds and signs match what setupContactMesh adds, including 6 and 7 for a tie; a
      // difference would make a filled side look empty.
      const Obj::PropertySelection& side;
    } sides[] = {{"master", tie ? 7 : 2, -id, contact->MasterGeometry},
                 {"target", tie ? 6 : 1, id, contact->TargetGeometry},
                 {"body", 11, id, contact->BodyGeometry}};
    for (const auto& s : sides) {
      // Picks the rows that fit: a self contact looks only at its bodies, other contacts only at
      // master and target.
      if (self != (s.kind == 11)) continue;
      std::size_t found = 0;
      std::string suppressed, leftOut;
      const auto note = [](std::string& list, const Obj::ProjectObject& part) {
        // The quotes are part of the search text, so "Plate" is not taken as listed when only
        // "Plate 2" is. A part with several selected faces is named once.
        if (list.find("\"" + std::string(part.Label.get_value()) + "\"") == std::string::npos)
          list += (list.empty() ? "\"" : ", \"") + std::string(part.Label.get_value()) + "\"";
      };
      for (const Obj::ProjectObject* part : s.side.objects) {
        if (!part) continue;
        if (part->isSuppressed()) {
          note(suppressed, *part);
          continue;
        }
        // The FrontISTR mesh leaves beam and truss parts out: their elements are none of its own.
        const auto* shape = dynamic_cast<const Geom::ShapeFeature*>(part);
        if (solverType == kvCAE::SOLVER_FRONTISTR && shape &&
            FemModelHelperBase::memberlessMeshLeavesOut(shape->getStructureType())) {
          note(leftOut, *part);
          continue;
        }
        found += members(*part, s.kind, s.number);
      }
      // One part with a member is enough for the side here, whereas contactWithoutFaces asks it of
      // each unsuppressed part.
      if (found > 0) continue;
      std::string why = std::string("the contact \"") + groupName(contact->Label.get_value()) +
                        "\" has no mesh element on its " + s.name + " side";
      if (!suppressed.empty()) why += " (it lies on the suppressed part " + suppressed + ")";
      if (!leftOut.empty())
        why += " (it lies on the beam or truss part " + leftOut + ", which the FrontISTR mesh leaves out)";
      return why + ", which the deck would name without it: choose entities of meshed parts for the side";
    }
  }
  return {};
}

// Works on the selections alone and needs no groups in the meshes. Contacts whose sides do not
// reach the solver's meshes are passed over, so a lost entity in them is not reported.
std::string FemConnections::contactOnLostEntity(int solverType) const {
  for (Obj::ProjectObject* object : getContacts()) {
    auto* contact = static_cast<FemContact*>(object);
    if (!sidesGoIntoMeshes(solverType, *contact)) continue;
    for (const Obj::PropertySelection* side : {&contact->MasterGeometry, &contact->TargetGeometry}) {
      const std::string lost = FemUtilities::lostEntity(side->objects, side->names);
      if (!lost.empty())
        return std::string("the contact \"") + contact->Label.get_value() + "\" is applied to " + lost +
               ". Scope the contact again";
    }
  }
  return {};
}

std::string FemConnections::contactOnBothSides(int solverType) const {
  for (Obj::ProjectObject* object : getContacts()) {
    auto* contact = static_cast<FemContact*>(object);
    if (!sidesGoIntoMeshes(solverType, *contact)) continue;
    const Obj::PropertySelection &master = contact->MasterGeometry, &target = contact->TargetGeometry;
    // Both loops stop at the shorter of the two parallel lists, so an entry without its name or
    // object is never read.
    for (std::size_t i = 0; i < master.objects.size() && i < master.names.size(); ++i) {
      if (!master.objects[i]) continue;
      // Object and name must both agree: Face3 of one part against Face3 of another is an ordinary
      // contact. The whole body on one side and a face of it on the other is not reported, since
      // the names differ.
      for (std::size_t j = 0; j < target.objects.size() && j < target.names.size(); ++j)
        if (target.objects[j] == master.objects[i] && target.names[j] == master.names[i])
          return std::string("the contact \"") + groupName(contact->Label.get_value()) + "\" has " + master.names[i] +
                 " of the part \"" + master.objects[i]->Label.get_value() +
                 "\" on both its master and its target side, where it would touch itself; leave it on one side";
    }
  }
  return {};
}

// Puts an empty group with the same name and number into the mesh of each body. The group marks
// the part as belonging to the self contact, and no elements are added to it here.
void FemConnections::addContactGroup(int kind, int id, const std::string& name,
                                     const std::vector<Obj::ProjectObject*>& objects) {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto& hooks = KeyObjectHooks::instance();
  if (!project || !project->getMeshGroup() || !hooks.getKMeshByPartId) return;
  for (Obj::ProjectObject* object : objects) {
    auto* part = dynamic_cast<Geom::ShapeFeature*>(object);
    // Suppressed parts and objects that are no shape get no group, and neither do parts without a
    // data mesh.
    if (!part || part->isSuppressed()) continue;
    auto* mesh = static_cast<KMESHMesh*>(hooks.getKMeshByPartId(*project->getMeshGroup(), part->getObjectId()));
    if (!mesh || !mesh->get_data_mesh()) continue;
    KMESHGroup* group = mesh->AddContactGroup(static_cast<eGUIGroupType>(kind), static_cast<KMDataElemType>(8),
                                              name.c_str(), id, nullptr);
    if (auto* data = group ? dynamic_cast<KMESHDataGroup*>(group->get_group_database()) : nullptr) {
      data->set_internal_name(name.c_str());
      // The part's id and structure type are written into the group, as it holds no elements to
      // derive them from. The material id is read back and passed in again, so it stays unchanged.
      data->setPartTopoMatInfo(static_cast<eGUIGroupType>(kind), part->getObjectId(), static_cast<KMDataElemType>(8),
                               static_cast<kvMsh::MeshTopoType>(part->getStructureType()), data->get_material_id());
    }
  }
}

}  // namespace Fem
