/*
 * Holds one contact between parts of a FEM project: its geometry selections, its type and its
 * solver settings. The contact type drives the rest: it decides which properties are visible and
 * which selections check_input demands, namely two sides for the first three types and bodies
 * alone for a self contact. Edits arrive in on_changed, which refreshes the visible set and marks
 * the project's solutions obsolete. Saving writes selections as ids with entity names, resume
 * rebuilds them from the project, and ExecuteAfterResume links them to the project's objects
 * again.
 */
#include "FemContact.h"

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Fem::FemContact, Obj::ProjectObject)

namespace Fem {

// The order is part of the stored format and of the logic: save writes the index, while
// check_input and updatePropertyVisiblity compare it with literal numbers (0 is Bonded, 3 is
// Self). New entries belong before the closing nullptr, which ends the list, and after the present
// ones.
const char* FemContact::ContactTypeEnums[] = {"Bonded", "Frictionless", "Frictional", "Self", nullptr};
// Stored by index as well, so moving an entry would change the meaning of saved contacts.
const char* FemContact::ContactAlgorithmEnums[] = {"Lagrange", "Augmented Lagrange", "Penalty", nullptr};
// Friction may be exactly 0.0, whereas the tolerances and penalties below start just above zero.
const Obj::PropertyFloatScientific::Constraints FemContact::fricCoeffRanges = {0.0, 3.4028234663852886e+38, 0.1};
const Obj::PropertyFloatScientific::Constraints FemContact::normalDirTolRanges = {1.1754943508222875e-38,
                                                                                 3.4028234663852886e+38, 1.0};
// This and the next two are copies of normalDirTolRanges and must stay below it, because statics
// of one file are initialised in the order they are written.
const Obj::PropertyFloatScientific::Constraints FemContact::tangenDirTolRanges = normalDirTolRanges;
const Obj::PropertyFloatScientific::Constraints FemContact::normalDirPenalRanges = normalDirTolRanges;
const Obj::PropertyFloatScientific::Constraints FemContact::tangenDirPenalRanges = normalDirTolRanges;

FemContact::FemContact() {
  mVersion = 1;
  // Each property needs its container before use, since it is through the container that a change
  // finds its way to on_changed. A property added to the class has to join this list.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &MasterGeometry, &TargetGeometry, &BodyGeometry, &Scale, &ContactType, &FrictionCoefficient,
           &Formulation, &FiniteSliding, &NormalDirectionTolerance, &TangentialDirectionTolerance,
           &NormalDirectionPenalty, &TangentialDirectionPenalty})
    p->set_container(this);
  MasterGeometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  TargetGeometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  BodyGeometry.setSelectionType(Obj::SelectionVolume);
  // Defaults are set without events, so building a contact does not run the change handling on a
  // half-made object.
  Scale.set_value_no_event(1);
  ContactType.set_enums(ContactTypeEnums);
  Formulation.set_enums(ContactAlgorithmEnums);
  FrictionCoefficient.set_value_no_event(0.1);
  // The property is given the address of a static range, which all contacts share and which
  // outlives each of them.
  FrictionCoefficient.set_ranges(&fricCoeffRanges);
  NormalDirectionTolerance.set_value_no_event(0.00001);
  NormalDirectionTolerance.set_ranges(&normalDirTolRanges);
  TangentialDirectionTolerance.set_value_no_event(0.001);
  TangentialDirectionTolerance.set_ranges(&tangenDirTolRanges);
  NormalDirectionPenalty.set_value_no_event(1000.0);
  NormalDirectionPenalty.set_ranges(&normalDirPenalRanges);
  TangentialDirectionPenalty.set_value_no_event(1000.0);
  TangentialDirectionPenalty.set_ranges(&tangenDirPenalRanges);
  KV_ADD_PROPERTY(MasterGeometry, "Master Geometry", "Definition", Obj::Prop_None, "Select entities for master geometry");
  KV_ADD_PROPERTY(TargetGeometry, "Target Geometry", "Definition", Obj::Prop_None, "Select entities for target geometry");
  KV_ADD_PROPERTY(BodyGeometry, "Body Geometry", "Definition", Obj::Prop_None, "Select entities for body geometry");
  KV_ADD_PROPERTY(Scale, "Scale", "Definition", Obj::Prop_Hidden, "Scale used for drawing constraints");
  KV_ADD_PROPERTY(ContactType, "Contact Type", "Definition", Obj::Prop_None, "Define contact type");
  KV_ADD_PROPERTY(FrictionCoefficient, "Friction Coefficient", "Definition", Obj::Prop_None,
                  "Define friction coefficient for frictional contact");
  KV_ADD_PROPERTY(Formulation, "Formulation", "Definition", Obj::Prop_None, "Define contact algorithm");
  KV_ADD_PROPERTY(FiniteSliding, "Finite Sliding", "Definition", Obj::Prop_None,
                  "Does contact problem has finite sliding?");
  KV_ADD_PROPERTY(NormalDirectionTolerance, "Normal Direction Tolerance", "Advanced", Obj::Prop_None,
                  "Define contact normal direction convergence threshold");
  KV_ADD_PROPERTY(TangentialDirectionTolerance, "Tangential Direction Tolerance", "Advanced", Obj::Prop_None,
                  "Define contact tangential direction convergence threshold");
  KV_ADD_PROPERTY(NormalDirectionPenalty, "Normal Direction Penalty", "Advanced", Obj::Prop_None,
                  "Define contact normal direction Penalty ");
  KV_ADD_PROPERTY(TangentialDirectionPenalty, "Tangential Direction Penalty", "Advanced", Obj::Prop_None,
                  "Define contact tangential direction Penalty");
  Scale.setStatus(Obj::Property::Hidden, true);
  // Runs after set_enums, since the visible set is chosen from the value of ContactType.
  updatePropertyVisiblity();
  // A new contact has no geometry yet, the same state check_input gives for empty selections.
  mObjectState = Interface::Undefined;
}

FemContact::~FemContact() = default;

// Turns the zero-based list index into a number from 1 to 4, with 0 for an index outside the list.
// Frictional, for example, has index 2 and gives 3. Code in this class that compares
// ContactType.get_value() uses the zero-based index, so the two must not be mixed.
int FemContact::getContactType() const {
  const long index = ContactType.get_value();
  return index >= 0 && index <= 3 ? static_cast<int>(index) + 1 : 0;
}

// Same shift as getContactType, here from 1 to 3: Penalty has index 2 and gives 3, an index
// outside the list gives 0.
int FemContact::getFormulation() const {
  const long index = Formulation.get_value();
  return index >= 0 && index <= 2 ? static_cast<int>(index) + 1 : 0;
}

// Hides all type-dependent properties first and then shows those of the current type, so nothing
// remains visible from the previous one. Only the Hidden status changes; values and selections
// survive a switch of type. Bonded, for example, leaves just the two sides visible, while
// Frictional adds the friction coefficient and the solver settings. ContactType itself is not in
// the list, so the user can still change it.
void FemContact::updatePropertyVisiblity() {
  Obj::Property* ten[] = {&MasterGeometry, &TargetGeometry, &BodyGeometry, &FrictionCoefficient, &Formulation,
                          &FiniteSliding, &NormalDirectionTolerance, &TangentialDirectionTolerance,
                          &NormalDirectionPenalty, &TangentialDirectionPenalty};
  for (Obj::Property* p : ten) p->setStatus(Obj::Property::Hidden, true);
  auto show = [](std::initializer_list<Obj::Property*> shown) {
    for (Obj::Property* p : shown) p->setStatus(Obj::Property::Hidden, false);
  };
  const std::initializer_list<Obj::Property*> solver = {&Formulation, &FiniteSliding, &NormalDirectionTolerance,
                                                        &TangentialDirectionTolerance, &NormalDirectionPenalty,
                                                        &TangentialDirectionPenalty};
  switch (ContactType.get_value()) {
    case 0: show({&MasterGeometry, &TargetGeometry}); break;
    case 1: show({&MasterGeometry, &TargetGeometry}); show(solver); break;
    case 2: show({&MasterGeometry, &TargetGeometry, &FrictionCoefficient}); show(solver); break;
    case 3: show({&BodyGeometry, &FrictionCoefficient}); show(solver); break;
    default: break;
  }
}

namespace {

/// True when the selection holds at least one object: an entry whose part the project does not
/// hold (a file naming a part that is gone) is none.
bool holdsObject(const Obj::PropertySelection& selection) {
  for (const Obj::ProjectObject* object : selection.objects)
    if (object) return true;
  return false;
}

}  // namespace

// Grades the contact by the first rule that applies: suppression, then geometry, then the demands
// of the solver. A contact with a master side but no target side is Undefined, and the solver is
// not asked.
int FemContact::check_input() {
  if (isSuppressed()) return Interface::Suppressed;
  // A self contact is judged by its bodies alone; sides left over from another type play no part.
  if (ContactType.get_value() == 3) {
    const Interface::eKVObjectState state = holdsObject(BodyGeometry) ? Interface::Valid : Interface::Undefined;
    setObjectState(state);
    return state;
  }
  if (!holdsObject(MasterGeometry) || !holdsObject(TargetGeometry)) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project || !project->getStudy()) return Interface::Undefined;
  // Stays 0 when no hook is installed, and the solver-specific rule below then does not apply.
  int solver = 0;
  if (KeyObjectHooks::instance().getSolverType) KeyObjectHooks::instance().getSolverType(*project->getStudy(), solver);
  if (solver == 4 && ContactType.get_value() == 0 && !MasterGeometry.isSurfaceSelection()) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Master geometry must be a surface for the bonded contact in \"%s\".\n", Label.get_value());
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Matches the changed property by address. A change of type also rebuilds the visible set and has
// the host reload the property display.
void FemContact::on_changed(const Obj::Property* property) {
  if (property == &ContactType) {
    updatePropertyVisiblity();
    Geom::HostServices::instance().reloadProperties(*this);
  }
  // Every setting the case carries makes results out of date, the friction coefficient and
  // the self-contact bodies included.
  const Obj::Property* outdating[] = {&ContactType, &MasterGeometry, &TargetGeometry, &BodyGeometry,
                                      &FrictionCoefficient, &Formulation, &FiniteSliding,
                                      &NormalDirectionTolerance, &TangentialDirectionTolerance,
                                      &NormalDirectionPenalty, &TangentialDirectionPenalty, &Suppressed};
  for (const Obj::Property* p : outdating) {
    if (p != property) continue;
    // A contact that belongs to no project has no solutions to mark.
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
    break;
  }
  // The base class hears of every change, including those that leave the results alone, such as
  // Scale.
  Obj::ProjectObject::on_changed(property);
}

// Exchanges master and target, each object list together with its entity names so that the pairs
// stay aligned. One empty side is allowed: it simply moves over to the other. With both empty
// nothing is touched, so no change is reported.
void FemContact::SwitchContact() {
  // These must be copies, not references: the first set_values below overwrites the target before
  // the master takes it over.
  const std::vector<Obj::ProjectObject*> target = TargetGeometry.objects;
  const std::vector<Obj::ProjectObject*> master = MasterGeometry.objects;
  if (target.empty() && master.empty()) return;
  const std::vector<std::string> targetNames = TargetGeometry.names;
  const std::vector<std::string> masterNames = MasterGeometry.names;
  TargetGeometry.set_values(master, masterNames);
  MasterGeometry.set_values(target, targetNames);
}

// Links the selections to the project's objects once loading is over. It works without events, as
// loading is no edit and must not make stored results obsolete.
void FemContact::ExecuteAfterResume() {
  MasterGeometry.relinkObjectsNoEvent(get_project());
  TargetGeometry.relinkObjectsNoEvent(get_project());
  BodyGeometry.relinkObjectsNoEvent(get_project());
}

// Copies the contact's own settings when the source is a contact too; for another class only the
// base part is copied.
void FemContact::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* c = dynamic_cast<const FemContact*>(&other)) {
    MasterGeometry = c->MasterGeometry;
    TargetGeometry = c->TargetGeometry;
    BodyGeometry = c->BodyGeometry;
    Scale.set_value_no_event(c->Scale.get_value());
    ContactType.set_value_no_event(c->ContactType.get_value());
    FrictionCoefficient.set_value_no_event(c->FrictionCoefficient.get_value());
    Formulation.set_value_no_event(c->Formulation.get_value());
    FiniteSliding.set_value_no_event(c->FiniteSliding.get_value());
    NormalDirectionTolerance.set_value_no_event(c->NormalDirectionTolerance.get_value());
    TangentialDirectionTolerance.set_value_no_event(c->TangentialDirectionTolerance.get_value());
    NormalDirectionPenalty.set_value_no_event(c->NormalDirectionPenalty.get_value());
    TangentialDirectionPenalty.set_value_no_event(c->TangentialDirectionPenalty.get_value());
    // ContactType was set without an event, so on_changed did not refresh the visible set.
    updatePropertyVisiblity();
  }
  Obj::ProjectObject::deepCopy(other);
}

void FemContact::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemContact");
  {
    // The inner scope releases this group before the base class writes to the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // A failed write throws with the attribute's name, so a contact is not left incomplete without
    // notice.
    auto write = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write FemContact::") + name + ".");
    };
    // The entries whose part is still there, ids and names in pairs: one entry whose part is
    // gone must not take the others out of the file.
    auto writeSelection = [&](const Obj::PropertySelection& selection, const char* objects, const char* entities) {
      std::vector<unsigned int> ids;
      std::vector<std::string> names;
      selection.get_valueIdsAndNames(ids, names);
      // An empty selection writes no attributes at all; resume skips a selection for which it
      // reads no ids.
      if (ids.empty()) return;
      write(objects, ids);
      if (entities) write(entities, names);
    };
    writeSelection(MasterGeometry, "MasterObjects", "MasterEntities");
    writeSelection(TargetGeometry, "TargetObjects", "TargetEntities");
    // Bodies are stored as ids only, since resume gives each the same entity name.
    writeSelection(BodyGeometry, "SelfGeometry", nullptr);
    write("ContactType", ContactType.get_value());
    write("FrictionCoefficient", FrictionCoefficient.get_value());
    write("Formulation", Formulation.get_value());
    write("FiniteSliding", static_cast<char>(FiniteSliding.get_value() ? 1 : 0));
    write("NormalDirectionTolerance", NormalDirectionTolerance.get_value());
    write("TangentialDirectionTolerance", TangentialDirectionTolerance.get_value());
    write("NormalDirectionPenalty", NormalDirectionPenalty.get_value());
    write("TangentialDirectionPenalty", TangentialDirectionPenalty.get_value());
  }
  Obj::ProjectObject::save(writer, own);
}

void FemContact::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // The stored ids can only be resolved against a project, so without one nothing is read.
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  resumeChoice(group, "ContactType", ContactType, Label.get_value());
  // Every stored selection, whatever the type: a later change of the type keeps them.
  std::vector<unsigned int> master, target, bodies;
  Importer::resumeAttribute(group, "MasterObjects", master);
  Importer::resumeAttribute(group, "TargetObjects", target);
  Importer::resumeAttribute(group, "SelfGeometry", bodies);
  std::vector<std::string> names;
  if (!master.empty()) {
    Importer::resumeAttribute(group, "MasterEntities", names);
    MasterGeometry.set_values_no_event(mProject, master, names);
  }
  if (!target.empty()) {
    Importer::resumeAttribute(group, "TargetEntities", names);
    TargetGeometry.set_values_no_event(mProject, target, names);
  }
  // Supplies the names that save leaves out, one per id: two stored bodies get two "Body1"
  // entries.
  if (!bodies.empty()) BodyGeometry.set_values_no_event(mProject, bodies, std::vector<std::string>(bodies.size(), "Body1"));
  resumeNumber(group, "FrictionCoefficient", FrictionCoefficient, Label.get_value());
  resumeChoice(group, "Formulation", Formulation, Label.get_value());
  Importer::resumeAttribute(group, "FiniteSliding", FiniteSliding, false);
  resumeNumber(group, "NormalDirectionTolerance", NormalDirectionTolerance, Label.get_value());
  resumeNumber(group, "TangentialDirectionTolerance", TangentialDirectionTolerance, Label.get_value());
  resumeNumber(group, "NormalDirectionPenalty", NormalDirectionPenalty, Label.get_value());
  resumeNumber(group, "TangentialDirectionPenalty", TangentialDirectionPenalty, Label.get_value());
  // Brings the visible properties in line with the type just read.
  updatePropertyVisiblity();
}

// Writes only what identifies the contact; its settings and selections go to the HDF5 file through
// save.
void FemContact::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemContact";
  value["label"] = Label.get_value();
}

}  // namespace Fem
