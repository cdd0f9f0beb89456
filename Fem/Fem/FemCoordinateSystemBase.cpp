/*
 * Holds the definition of a coordinate system as properties, shows the rows that fit the chosen
 * options, and moves the values to and from an HDF5 group. The local and global systems build on a
 * common base. When saving, copying or resuming, the local system handles its own values first and
 * then hands over to the base. The base refreshes the rows through the virtual updateVisibility(),
 * so the subclass values must already be in place by then. Reading and most copying use the
 * setters without events, so that loading a project does not look like a user's edit.
 */
#include "FemCoordinateSystemBase.h"

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemCoordinateSystemBase, Obj::ProjectObject)
KV_PROPERTY_SOURCE(Fem::FemCoordinateSystem, Fem::FemCoordinateSystemBase)
KV_PROPERTY_SOURCE(Fem::FemCoordinateSystemGlobal, Fem::FemCoordinateSystemBase)

namespace Fem {

// The choice properties hold a position in these lists, and that number is what goes into the
// file. Inserting or reordering entries would change the meaning of stored projects;
// "Cylindrical", for instance, is stored as 1. The nullptr ends each list.
const char* FemCoordinateSystemBase::CSTypeEnums[] = {"Cartesian", "Cylindrical", nullptr};
const char* FemCoordinateSystemBase::ScopingMethodEnums[] = {"Geometry Selection", "Named Selection",
                                                             "Global Coordinates", nullptr};
const char* FemCoordinateSystem::PAxisEnums[] = {"X", "Y", "Z", nullptr};
const char* FemCoordinateSystem::OAxisEnums[] = {"X", "Y", "Z", nullptr};
// "Geometry Selection" is entry 0 here but entry 1 in the list for the orientation, which starts
// with "Default". The tests in updateVisibility() depend on these positions.
const char* FemCoordinateSystem::PAxisDefinedByEnums[] = {"Geometry Selection", "Global X Axis", "Global Y Axis",
                                                          "Global Z Axis", "Fixed Vector", nullptr};
const char* FemCoordinateSystem::OAxisDefinedByEnums[] = {"Default",       "Geometry Selection", "Global X Axis",
                                                          "Global Y Axis", "Global Z Axis",      "Fixed Vector",
                                                          nullptr};

namespace {

// Throws when the attribute can't be written. The failure text names the attribute unless another
// name is given: "DefinedBy" is stored under that name but reported as "Unable to write
// FemCoordinateSystemBase::ScopingMethod."
template <typename T>
void write(hid_t group, const char* className, const char* name, const T& value, const char* failure = nullptr) {
  Obj::persist::writeAttributeOrThrow(group, name, value,
                                      std::string("Unable to write ") + className + "::" + (failure ? failure : name) + ".");
}

// Fixes the stored order as x, y, z, so a vector becomes one attribute with three numbers.
std::vector<double> asList(const Viraz::Vector3<double>& v) { return {v.x, v.y, v.z}; }

/// Writes the entries of a selection whose part is still there, ids and names in pairs (one
/// entry whose part is gone must not take the others out of the file); nothing when none is.
void writeSelection(hid_t group, const char* className, const Obj::PropertySelection& selection,
                    const char* objects, const char* entities, const char* objectsFailure = nullptr,
                    const char* entitiesFailure = nullptr) {
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  selection.get_valueIdsAndNames(ids, names);
  // Leaving both attributes out matches readSelection, which stops at an empty id list before it
  // asks for the names.
  if (ids.empty()) return;
  write(group, className, objects, ids, objectsFailure);
  write(group, className, entities, names, entitiesFailure);
}

// Counterpart of writeSelection. Ids and names belong together by position, and the project is
// needed to turn the ids back into objects. With no ids the selection keeps what it has.
void readSelection(const Hdf5Group* group, const char* objects, const char* entities, Obj::Project* project,
                   Obj::PropertySelection& selection) {
  std::vector<unsigned int> ids;
  Obj::ApplicationDPImporter::resumeAttribute(group, objects, ids);
  if (ids.empty()) return;
  std::vector<std::string> names;
  Obj::ApplicationDPImporter::resumeAttribute(group, entities, names);
  selection.set_values_no_event(project, ids, names);
}

}  // namespace

FemCoordinateSystemBase::FemCoordinateSystemBase() {
  // Each property gets its owner before anything else is done with it. A property added to the
  // class belongs in this list as well as in the registrations below.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Type, &DefinedBy, &Geometry, &OriginX, &OriginY,
                                                                 &OriginZ, &XAxisData, &YAxisData, &ZAxisData})
    p->set_container(this);
  Type.set_enums(CSTypeEnums);
  DefinedBy.set_enums(ScopingMethodEnums);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  // The default axes are the unit vectors of a right-handed frame: x (1,0,0), y (0,1,0), z
  // (0,0,1).
  XAxisData.set_value_no_event(1, 0, 0);
  YAxisData.set_value_no_event(0, 1, 0);
  ZAxisData.set_value_no_event(0, 0, 1);
  KV_ADD_PROPERTY(Type, "Type", "Definition", Obj::Prop_None, "Coordinate system type");
  KV_ADD_PROPERTY(DefinedBy, "Defined By", "Origin", Obj::Prop_None, "Select a scoping method");
  KV_ADD_PROPERTY(Geometry, "Geometry", "Origin", Obj::Prop_None, "Select entities for coordinate system");
  KV_ADD_PROPERTY(OriginX, "Origin X", "Origin", Obj::Prop_None, "Origin x");
  KV_ADD_PROPERTY(OriginY, "Origin Y", "Origin", Obj::Prop_None, "Origin y");
  KV_ADD_PROPERTY(OriginZ, "Origin Z", "Origin", Obj::Prop_None, "Origin z");
  KV_ADD_PROPERTY(XAxisData, "X Axis Data", "Directional Vectors", Obj::Prop_None, "Vector of x axis");
  KV_ADD_PROPERTY(YAxisData, "Y Axis Data", "Directional Vectors", Obj::Prop_None, "Vector of y axis");
  KV_ADD_PROPERTY(ZAxisData, "Z Axis Data", "Directional Vectors", Obj::Prop_None, "Vector of z axis");
  // Origin and axes are shown but can't be edited in the rows; code can still set them, as
  // resume() and deepCopy() do.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&OriginX, &OriginY, &OriginZ, &XAxisData, &YAxisData,
                                                                 &ZAxisData})
    p->setStatus(Obj::Property::ReadOnly, true);
  // Stays undefined until check_input() runs on a system that isn't suppressed.
  mObjectState = Interface::Undefined;
  // Inside a constructor a virtual call reaches no further than this class, so the qualified name
  // states what happens anyway. Subclasses with rules of their own call updateVisibility() again
  // from their constructors.
  FemCoordinateSystemBase::updateVisibility();
}

FemCoordinateSystemBase::~FemCoordinateSystemBase() = default;

void FemCoordinateSystemBase::updateVisibility() {
  // Entry 0 is "Geometry Selection", the one method that needs the geometry row. Hiding the row
  // leaves its selection in place.
  Geometry.setStatus(Obj::Property::Hidden, DefinedBy.get_value() != 0);
}

// Does nothing while the object belongs to no project, since there is then no solution to mark.
void FemCoordinateSystemBase::markOutdated() {
  if (Obj::Project* project = get_project()) {
    setDirty(true);
    project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  }
}

// The visibility flags are set before the reload, so that the refreshed property view finds the
// new ones. A change of suppression makes the solution obsolete, while a change of scoping method
// only refreshes the rows here. Each change is then passed on to the base class.
void FemCoordinateSystemBase::on_changed(const Obj::Property* property) {
  if (property == &DefinedBy) {
    updateVisibility();
    Geom::HostServices::instance().reloadProperties(*this);
  }
  if (property == &Suppressed) markOutdated();
  Obj::ProjectObject::on_changed(property);
}

int FemCoordinateSystemBase::check_input() {
  // Returns before setObjectState(), so a suppressed system keeps the state it had. Otherwise the
  // definition is accepted as it stands, without looking at its values.
  if (isSuppressed()) return Interface::Suppressed;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Copying an object onto itself is a no-op. If the source is no coordinate system, just the part
// common to project objects is copied.
void FemCoordinateSystemBase::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* s = dynamic_cast<const FemCoordinateSystemBase*>(&other)) {
    Type.set_value_no_event(s->Type.get_value());
    DefinedBy.set_value_no_event(s->DefinedBy.get_value());
    Geometry = s->Geometry;
    OriginX = s->OriginX;
    OriginY = s->OriginY;
    OriginZ = s->OriginZ;
    XAxisData.set_value_no_event(s->XAxisData.get_value().x, s->XAxisData.get_value().y, s->XAxisData.get_value().z);
    YAxisData.set_value_no_event(s->YAxisData.get_value().x, s->YAxisData.get_value().y, s->YAxisData.get_value().z);
    ZAxisData.set_value_no_event(s->ZAxisData.get_value().x, s->ZAxisData.get_value().y, s->ZAxisData.get_value().z);
    // Virtual: for a local system this runs the override, which reads the axis choices that
    // FemCoordinateSystem::deepCopy has already copied.
    updateVisibility();
  }
  Obj::ProjectObject::deepCopy(other);
}

void FemCoordinateSystemBase::writeDefinition(hid_t group) const {
  const char* cls = "FemCoordinateSystemBase";
  write(group, cls, "CSType", Type.get_value());
  write(group, cls, "DefinedBy", DefinedBy.get_value(), "ScopingMethod");
  writeSelection(group, cls, Geometry, "GeometryObjects", "GeometryEntities");
  write(group, cls, "OriginX", OriginX.get_value());
  write(group, cls, "OriginY", OriginY.get_value());
  write(group, cls, "OriginZ", OriginZ.get_value());
  write(group, cls, "XAxisData", asList(XAxisData.get_value()));
  write(group, cls, "YAxisData", asList(YAxisData.get_value()));
  write(group, cls, "ZAxisData", asList(ZAxisData.get_value()));
}

void FemCoordinateSystemBase::save(Hdf5FileWriter& writer, const std::string& path) {
  // Skips the five characters of "Fem::", so "Fem::FemCoordinateSystemGlobal" gives
  // "FemCoordinateSystemGlobal". Taking the name from the runtime type lets the global system use
  // this method unchanged. A subclass outside that namespace would get a wrongly cut name.
  const std::string own = prepare_own_group(writer, path, getTypeId().get_name() + 5);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeDefinition(*group);
  }
  Obj::ProjectObject::save(writer, own);
}

void FemCoordinateSystemBase::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a project the stored ids can't be resolved, and without a group there is nothing to
  // read. The defaults then stay, and the common attributes are not read either.
  if (!mProject || !group) return;
  resumeChoice(group, "CSType", Type, Label.get_value());
  resumeChoice(group, "DefinedBy", DefinedBy, Label.get_value());
  // The origin's geometry is read however the system is defined: one defined by a named
  // selection or by global coordinates keeps it, as it does while the project is open, and has
  // it again once it is defined by geometry.
  readSelection(group, "GeometryObjects", "GeometryEntities", mProject, Geometry);
  // Only the first pair has to spell out its type; the element type of the list is deduced from it
  // and the other two follow.
  for (auto& [name, property] : {std::pair<const char*, Obj::PropertyLength*>{"OriginX", &OriginX},
                                 {"OriginY", &OriginY}, {"OriginZ", &OriginZ}}) {
    resumeNumber(group, name, *property, Label.get_value());
  }
  resumeNumbers(group, "XAxisData", XAxisData, Label.get_value());
  resumeNumbers(group, "YAxisData", YAxisData, Label.get_value());
  resumeNumbers(group, "ZAxisData", ZAxisData, Label.get_value());
  // Needed because the values above may have been set without an event, in which case on_changed()
  // has not adjusted the rows. For a local system the override runs, with its axis choices already
  // read.
  updateVisibility();
  Obj::ProjectObject::resume(reader, path);
}

void FemCoordinateSystemBase::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemCoordinateSystemBase";
  value["label"] = Label.get_value();
}

// --- the local system --------------------------------------------------------------------------

FemCoordinateSystem::FemCoordinateSystem() {
  mVersion = 1;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&PAxis, &PAxisDefinedBy, &PAxisGeometry, &OAxis,
                                                                 &OAxisDefinedBy, &OAxisGeometry, &BaseConfiguration,
                                                                 &TransformedConfiguration})
    p->set_container(this);
  PAxis.set_enums(PAxisEnums);
  OAxis.set_enums(OAxisEnums);
  PAxisDefinedBy.set_enums(PAxisDefinedByEnums);
  OAxisDefinedBy.set_enums(OAxisDefinedByEnums);
  // Starts with the principal axis X defined by entry 1, "Global X Axis", and the orientation axis
  // at entry 1, "Y". The two axes thus differ from the start, and the row for the principal axis
  // geometry begins hidden.
  PAxisDefinedBy.set_value_no_event(1);
  OAxis.set_value_no_event(1);
  PAxisGeometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  OAxisGeometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  BaseConfiguration.set_value_no_event("Absolute");
  KV_ADD_PROPERTY(PAxis, "PAxis", "Principal Axis", Obj::Prop_None, "Set a principal axis");
  KV_ADD_PROPERTY(PAxisDefinedBy, "PAxisDefinedBy", "Principal Axis", Obj::Prop_None, "Set a principal axis factor");
  KV_ADD_PROPERTY(PAxisGeometry, "PAxisGeometry", "Principal Axis", Obj::Prop_None, "Select entities for coordinate system");
  KV_ADD_PROPERTY(OAxis, "OAxis", "Orientation About Principal Axis", Obj::Prop_None,
                  "Set the orientation about the principal axis");
  KV_ADD_PROPERTY(OAxisDefinedBy, "OAxisDefinedBy", "Orientation About Principal Axis", Obj::Prop_None,
                  "Set the orientation factor");
  KV_ADD_PROPERTY(OAxisGeometry, "OAxisGeometry", "Orientation About Principal Axis", Obj::Prop_None,
                  "Select entities for coordinate system");
  KV_ADD_PROPERTY(BaseConfiguration, "Base Configuration", "Transformations", Obj::Prop_ReadOnly, "Base configuration type");
  KV_ADD_PROPERTY(TransformedConfiguration, "Transformed Configuration", "Transformations", Obj::Prop_ReadOnly,
                  "Configuration of transformation");
  TransformedConfiguration.setStatus(Obj::Property::ReadOnly, true);
  // The base constructor could only apply its own rule, so the rows of this class are set here,
  // after their default choices.
  updateVisibility();
}

FemCoordinateSystem::~FemCoordinateSystem() = default;

void FemCoordinateSystem::updateVisibility() {
  FemCoordinateSystemBase::updateVisibility();
  // The two tests differ because the lists do: geometry is entry 0 for the principal axis and
  // entry 1 for the orientation.
  PAxisGeometry.setStatus(Obj::Property::Hidden, PAxisDefinedBy.get_value() != 0);
  OAxisGeometry.setStatus(Obj::Property::Hidden, OAxisDefinedBy.get_value() != 1);
}

// Unlike a new scoping method for the origin, a new way of defining either axis also marks the
// solution obsolete. The base class still sees the change afterwards and handles the scoping
// method and suppression.
void FemCoordinateSystem::on_changed(const Obj::Property* property) {
  if (property == &PAxisDefinedBy || property == &OAxisDefinedBy) {
    updateVisibility();
    Geom::HostServices::instance().reloadProperties(*this);
    markOutdated();
  }
  FemCoordinateSystemBase::on_changed(property);
}

// A source of another coordinate system type fails this cast but passes the one in the base, so
// the shared definition is still copied and the axis settings here stay as they are.
void FemCoordinateSystem::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* s = dynamic_cast<const FemCoordinateSystem*>(&other)) {
    PAxis.set_value_no_event(s->PAxis.get_value());
    PAxisDefinedBy.set_value_no_event(s->PAxisDefinedBy.get_value());
    PAxisGeometry = s->PAxisGeometry;
    OAxis.set_value_no_event(s->OAxis.get_value());
    OAxisDefinedBy.set_value_no_event(s->OAxisDefinedBy.get_value());
    OAxisGeometry = s->OAxisGeometry;
    BaseConfiguration.set_value_no_event(s->BaseConfiguration.get_value());
    const auto& t = s->TransformedConfiguration.get_value();
    TransformedConfiguration.set_value_no_event(t.x, t.y, t.z);
  }
  FemCoordinateSystemBase::deepCopy(other);
}

void FemCoordinateSystem::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemCoordinateSystem");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const char* cls = "FemCoordinateSystem";
    write(*group, cls, "PAxis", PAxis.get_value());
    write(*group, cls, "PAxisDefinedBy", PAxisDefinedBy.get_value());
    writeSelection(*group, cls, PAxisGeometry, "PAxisObjects", "PAxisEntities", "PAxisGeometry::Objects",
                   "PAxisGeometry::Entities");
    write(*group, cls, "OAxis", OAxis.get_value());
    write(*group, cls, "OAxisDefinedBy", OAxisDefinedBy.get_value());
    writeSelection(*group, cls, OAxisGeometry, "OAxisObjects", "OAxisEntities", "OAxisGeometry::Objects",
                   "OAxisGeometry::Entities");
    write(*group, cls, "BaseConfiguration", std::string(BaseConfiguration.get_value()));
    write(*group, cls, "TransformedConfiguration", asList(TransformedConfiguration.get_value()));
  }
  // Passes the group prepared above, not the parent path, because the definition and the common
  // attributes belong in that same group.
  FemCoordinateSystemBase::save(writer, own);
}

void FemCoordinateSystem::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  resumeChoice(group, "PAxis", PAxis, Label.get_value());
  resumeChoice(group, "PAxisDefinedBy", PAxisDefinedBy, Label.get_value());
  resumeChoice(group, "OAxis", OAxis, Label.get_value());
  resumeChoice(group, "OAxisDefinedBy", OAxisDefinedBy, Label.get_value());
  readSelection(group, "PAxisObjects", "PAxisEntities", mProject, PAxisGeometry);
  readSelection(group, "OAxisObjects", "OAxisEntities", mProject, OAxisGeometry);
  Importer::resumeAttribute(group, "BaseConfiguration", BaseConfiguration, false);
  resumeNumbers(group, "TransformedConfiguration", TransformedConfiguration, Label.get_value());
  // Comes last because the base ends by refreshing the rows, which needs the axis choices read
  // above.
  FemCoordinateSystemBase::resume(reader, path);
}

// --- the global system -------------------------------------------------------------------------

FemCoordinateSystemGlobal::FemCoordinateSystemGlobal() {
  mVersion = 1;
  Type.setStatus(Obj::Property::ReadOnly, true);
  // Applies the override below; during base construction the base rule was used, which can leave
  // the geometry row visible.
  updateVisibility();
}

// Deliberately free of any condition and of a call to the base, whose rule would show the geometry
// row again whenever the scoping method is 0. As the method is virtual, the rows also stay hidden
// after resume(), deepCopy() and on_changed().
void FemCoordinateSystemGlobal::updateVisibility() {
  DefinedBy.setStatus(Obj::Property::Hidden, true);
  Geometry.setStatus(Obj::Property::Hidden, true);
}

}  // namespace Fem
