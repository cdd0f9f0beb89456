/*
 * Supplies the objects and library projects that property tests run on. BoundaryObject writes its
 * properties, and a table in the form TableKind selects, into a group of its own, and reads them
 * back from such a group. Its describe method turns that state into one line of text, so equal
 * text before and after a round trip means the listed values survived. DocumentHolder logs the
 * change notifications it receives and can refuse a change of its document or copy the document
 * before it changes. ensureTypes initialises both classes, and openLibrary adds a tagged project
 * to the running application.
 */
#include "PropsTestSupport.h"

#include <cstdio>
#include <sstream>

#include "ApplicationDPImporter.h"
#include "Application.h"
#include "EditorCoreData.h"
#include "EditorCoreEntry.h"
#include "EditorCoreTable.h"
#include "ExceptionHandler.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(proptest::BoundaryObject, Obj::ProjectObject)
KV_PROPERTY_SOURCE(proptest::DocumentHolder, Obj::ProjectObject)

namespace proptest {

namespace {

// Tag and internal name are set in the constructor, so both are in place before create_project
// receives the project.
class LibraryProject : public Obj::Project {
 public:
  LibraryProject(kvCAE::DocTag kind, const char* name) {
    mDocTag = kind;
    setInternalName(name);
  }
};

// Seventeen significant digits identify a double exactly, so different finite values never print
// alike: 0.1 becomes 0.10000000000000001. The longest result, such as -1.7976931348623157e+308,
// has 24 characters and fits the buffer.
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.17g", value);
  return text;
}

}  // namespace

void ensureTypes() {
  // The static local runs the lambda on the first call only; later calls find it initialised and
  // skip both init calls.
  static const bool done = [] {
    BoundaryObject::init();
    DocumentHolder::init();
    return true;
  }();
  (void)done;
}

Obj::Project* openLibrary(kvCAE::DocTag kind, const char* name) {
  auto* project = new LibraryProject(kind, name);
  // Ownership passes to the application here, so the returned pointer is borrowed and must not be
  // deleted by the caller.
  Obj::Application::_pcSingleton->create_project(project);
  return project;
}

BoundaryObject::BoundaryObject() {
  using Obj::Prop_None;
  Force.set_container(this);
  KV_ADD_PROPERTY(Force, "Force", "Definition", Prop_None, "A force");
  Pressure.set_container(this);
  KV_ADD_PROPERTY(Pressure, "Pressure", "Definition", Prop_None, "A pressure");
  Displacement.setDefaultQuantityUnitType(kvUnit::kvqLength);
  Displacement.set_container(this);
  KV_ADD_PROPERTY(Displacement, "Displacement", "Definition", Prop_None, "A displacement");
  // The default is assigned before set_container, while this object is not yet the container of
  // Velocity.
  Velocity.set_value({true, 0.0});
  Velocity.set_container(this);
  // The registered name contains a space, while save and resume use the keys "VelocityStates" and
  // "VelocityValues"; changing one does not change the other.
  KV_ADD_PROPERTY(Velocity, "Velocity Vector", "Definition", Prop_None, "A velocity");
  Velocity.setDefaultQuantityUnitType(kvUnit::kvqVelocity);
  Material.set_container(this);
  KV_ADD_PROPERTY(Material, "Material", "Definition", Prop_None, "Link to the corresponding material");
  CrossSection.set_container(this);
  KV_ADD_PROPERTY(CrossSection, "Cross Section", "Definition", Prop_None, "Cross section of the beam");
  Nodes.set_container(this);
  KV_ADD_PROPERTY(Nodes, "Nodes", "Definition", Prop_None, "Node ids");
  Weights.set_container(this);
  KV_ADD_PROPERTY(Weights, "Weights", "Definition", Prop_None, "Weights");
  Scale.set_value_no_event(1, 1, 1);
  Scale.set_container(this);
  // Scale has child properties x, y and z, which describe reads one by one; they are given this
  // object as container in addition to Scale itself.
  Scale.set_children_container(this);
  KV_ADD_PROPERTY(Scale, "Scale", "Definition", Prop_None, "Scale factors");
  File.set_container(this);
  KV_ADD_PROPERTY(File, "File", "", Prop_None, "File to include into Project File");
  TableKind.set_value_no_event(Obj::TableNone);
  TableKind.set_container(this);
  KV_ADD_PROPERTY(TableKind, "Table Kind", "Definition", Prop_None, "How the table is stored");
}

// Everything goes below the group prepared here, including the base class data. The attribute
// names must match those in resume, because values are found again by name.
void BoundaryObject::save(Hdf5FileWriter& writer, const std::string& path) {
  using Obj::persist::writeAttributeOrThrow;
  const std::string own = prepare_own_group(writer, path, "BoundaryObject");
  // The property stores its vector itself; its three load value kinds are written separately below
  // as "DisplacementKinds".
  Displacement.save(writer, own, "Displacement");
  File.save(writer, own);
  {
    // The handle lives only in this block, so it is released before ProjectObject::save writes to
    // the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeAttributeOrThrow(*group, "Force", Force.get_value(), "Unable to write Force.");
    writeAttributeOrThrow(*group, "ForceKind", static_cast<unsigned int>(Force.getLoadValueType()),
                          "Unable to write ForceKind.");
    writeAttributeOrThrow(*group, "Pressure", Pressure.get_value(), "Unable to write Pressure.");
    writeAttributeOrThrow(*group, "PressureKind", static_cast<unsigned int>(Pressure.getLoadValueType()),
                          "Unable to write PressureKind.");
    writeAttributeOrThrow(*group, "DisplacementKinds", Displacement.getLoadValueTypesUInt(),
                          "Unable to write DisplacementKinds.");
    std::vector<char> states;
    std::vector<double> values;
    // Fills two parallel lists, one state and one value per component, which resume has to hand
    // back together.
    Velocity.getBCStateValues(states, values);
    writeAttributeOrThrow(*group, "VelocityStates", states, "Unable to write VelocityStates.");
    writeAttributeOrThrow(*group, "VelocityValues", values, "Unable to write VelocityValues.");
    writeAttributeOrThrow(*group, "Material", Material.get_valueId(), "Unable to write Material.");
    writeAttributeOrThrow(*group, "CrossSection", CrossSection.get_valueId(), "Unable to write CrossSection.");
    writeAttributeOrThrow(*group, "Nodes", Nodes.get_values(), "Unable to write Nodes.");
    writeAttributeOrThrow(*group, "Weights", Weights.get_values(), "Unable to write Weights.");
    const Viraz::Vector3<double> scale = Scale.get_value();
    writeAttributeOrThrow(*group, "Scale", std::vector<double>{scale.x, scale.y, scale.z},
                          "Unable to write Scale.");
    writeAttributeOrThrow(*group, "TableKind", static_cast<int>(TableKind.get_value()),
                          "Unable to write TableKind.");
    // The table is written in the form named by TableKind, which is stored beside it so that
    // resume can choose the same form.
    saveTableData(static_cast<Obj::TableDataPersistencyType>(TableKind.get_value()), group);
  }
  ProjectObject::save(writer, own);
}

// Unlike save, which receives the parent path and prepares a group below it, this expects the path
// of the object's own group.
void BoundaryObject::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a group nothing is read, not even the base class data, and the object keeps its
  // current values.
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  Displacement.resume(reader, path, "Displacement");
  File.resume(reader, path);
  Importer::resumeAttribute(group, "Force", "ForceKind", Force, false);
  Importer::resumeAttribute(group, "Pressure", "PressureKind", Pressure, false);
  std::vector<unsigned int> kinds;
  // Kinds are applied only as a full set of three, one per component; a missing or differently
  // sized list leaves the present kinds alone.
  if (Importer::resumeAttribute(group, "DisplacementKinds", kinds) && kinds.size() == 3) {
    Displacement.setLoadValueTypes(kinds);
  }
  std::vector<bool> states;
  std::vector<double> values;
  Importer::resumeAttribute(group, "VelocityStates", states);
  Importer::resumeAttribute(group, "VelocityValues", values);
  // With no stored states Velocity keeps what it had, which for a new object is the constructor's
  // default.
  if (!states.empty()) {
    // States are read as bool but the setter takes char, so {true, false} is passed on as {1, 0}.
    Velocity.setBCStateValues(std::vector<char>(states.begin(), states.end()), values);
  }
  Importer::resumeAttribute(group, "Material", Material, false);
  Importer::resumeAttribute(group, "CrossSection", CrossSection, false);
  Importer::resumeAttribute(group, "Nodes", Nodes, false);
  Importer::resumeAttribute(group, "Weights", Weights, false);
  Importer::resumeAttribute(group, "Scale", Scale, false);
  // Must be restored before the table, since the next call uses its value to decide how the table
  // data is read.
  Importer::resumeAttribute(group, "TableKind", TableKind, false);
  resumeTableData(static_cast<Obj::TableDataPersistencyType>(TableKind.get_value()), group);
  ProjectObject::resume(reader, path);
}

// Load value kinds follow their value after a slash, so a force of 5 with kind 1 prints as "force
// 5/1".
std::string BoundaryObject::describe() const {
  std::ostringstream out;
  out << getObjectId() << " '" << Label.get_value() << "' force " << number(Force.get_value()) << "/"
      << Force.getLoadValueType() << " pressure " << number(Pressure.get_value()) << "/"
      << Pressure.getLoadValueType() << " displacement " << number(Displacement.get_value().x) << ","
      << number(Displacement.get_value().y) << "," << number(Displacement.get_value().z) << " kinds";
  for (unsigned int kind : Displacement.getLoadValueTypesUInt()) out << " " << kind;
  out << " velocity";
  for (const auto& [state, value] : Velocity.getBCValues()) out << " " << state << ":" << number(value);
  out << " material " << Material.get_valueId() << " section " << CrossSection.get_valueId() << " nodes";
  for (int node : Nodes.get_values()) out << " " << node;
  out << " weights";
  for (double weight : Weights.get_values()) out << " " << number(weight);
  out << " scale " << number(Scale.x.get_value()) << "," << number(Scale.y.get_value()) << ","
      << number(Scale.z.get_value()) << " file '" << File.get_document_name() << "' table "
      << TableKind.get_value();
  // The const_cast is for calling getCoreTableData from this const method; the table is only read
  // here.
  const kvGph::EditorCoreTable* table = const_cast<BoundaryObject*>(this)->getCoreTableData()->getTable();
  for (int row = 0; row < table->rowCount(); ++row) {
    kvGph::LoadStepValueType type;
    std::vector<double> cells;
    std::vector<bool> flags;
    table->getEntry(row)->getEntryData(type, cells, flags);
    out << " [";
    // Flagged cells get a star: cells 1 and 2.5 with only the second flagged print as " [1 2.5*
    // ]". flags must hold at least as many entries as cells.
    for (std::size_t k = 0; k < cells.size(); ++k) out << number(cells[k]) << (flags[k] ? "*" : "") << " ";
    out << "]";
  }
  return out.str();
}

// --- DocumentHolder --------------------------------------------------------------------

DocumentHolder::DocumentHolder() {
  File.set_container(this);
  KV_ADD_PROPERTY(File, "File", "", Obj::Prop_None, "File to include into Project File");
}

// The call is logged before anything can throw, so a refused change still leaves its "before" in
// calls. The throw also skips the copy and the base class. Properties other than File are only
// logged and passed on.
void DocumentHolder::on_change_before(const Obj::Property* property) {
  calls.push_back("before");
  if (property == &File && refuseChange) throw Viraz::ExceptionHandler("the change of File is refused");
  // Taken before the change happens, so aside holds the old document. It owns the copy, and reset
  // deletes the one from an earlier change.
  if (property == &File && copyOnChange) aside.reset(File.Copy());
  ProjectObject::on_change_before(property);
}

void DocumentHolder::on_changed(const Obj::Property* property) {
  calls.push_back("changed");
  ProjectObject::on_changed(property);
}

}  // namespace proptest
