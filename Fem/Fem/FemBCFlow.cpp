/*
 * Implements the flow boundary conditions: outlet, velocity, symmetry, inlet and the markers for
 * the Euler wall and the far field. Outlet and inlet have a Type whose index picks a sub-kind,
 * which governs what is shown, checked and sent to the case; it has to be brought up to date after
 * an edit, a resume and a copy. Edited values go from on_changed into the step table. The outlet
 * and the velocity let the base class fill the case rows and then correct them in getBCValues.
 * Symmetry and markers store no table and get their rows from the study's steps.
 */
#include "Fem/FemBCFlow.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"

KV_PROPERTY_SOURCE(Fem::FemBCOutlet, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCVelocity, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCSymmetry, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCInlet, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEuler, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCFarfield, Fem::FemBoundaryCondition)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

namespace {

/// The scoping check of the boundary-condition base; Valid is recorded.
int finishCheck(FemBoundaryCondition& condition) {
  // The qualified name bypasses virtual dispatch. A plain check_input() would call the leaf's
  // override again, which itself ends in this function, and the recursion would not stop.
  const int base = condition.FemBoundaryCondition::check_input();
  if (base != Interface::Valid) return base;
  condition.setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Points and Normals are both declared with this one value, so their property flags cannot drift
// apart.
constexpr Obj::PropertyType SymbolList = Obj::PropertyType(9);

// The list holds one zero vector while it is registered and is emptied right after, both without
// events, so a new condition starts with no points to draw. The group is a parameter because
// outlet and inlet file their points under another group than velocity and symmetry do.
void declarePoints(FemConditionBase& c, Obj::PropertyCoreData& data, const char* group, const char* text) {
  c.Points.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  data.add_property(&c, "Points", &c.Points, group, SymbolList, text);
  c.Points.set_values_no_event({});
  c.Points.setStatus(Obj::Property::Hidden, true);
}

// Same sequence as for the points, with a fixed group. Outlet and inlet do not call it: they
// declare points alone.
void declareNormals(FemConditionBase& c, Obj::PropertyCoreData& data) {
  c.Normals.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  data.add_property(&c, "Normals", &c.Normals, "Definition", SymbolList, "Normals where symbols are drawn");
  c.Normals.set_values_no_event({});
  c.Normals.setStatus(Obj::Property::Hidden, true);
}

// A kind of 0 leaves the quantity kind as the property already has it. The velocity and inlet
// constructors pass 0 and assign the kind themselves once the property has been added.
void blankQuantity(Obj::PropertyBCQuantity& q, Obj::ProjectObject* owner, int kind) {
  q.set_value_no_event(FemConditionBase::blankValue());
  q.set_container(owner);
  if (kind) q.kind = static_cast<kvUnit::kvQuantity>(kind);
}

// Null unless the project is a FEM project and the direct parent is a study. A condition without a
// project also yields null, since dynamic_cast of a null pointer is null.
FemStudy* studyOf(const FemConditionBase& c) {
  return dynamic_cast<ProjectFem*>(c.get_project()) ? dynamic_cast<FemStudy*>(c.getParent()) : nullptr;
}

/// Asks the property view to read the object again (its shown properties changed).
void reloadShown(Obj::ProjectObject& object) {
  // A condition that belongs to no project, such as one still being built, skips the request.
  if (object.get_project()) Geom::HostServices::instance().reloadProperties(object);
}

/// An attribute whose failure text names the item otherwise than the file does.
void writeNamed(hid_t group, const char* cls, const char* attribute, const char* shownName, unsigned value) {
  // Only the error text uses shownName; the file gets the name in attribute.
  Obj::persist::writeAttributeOrThrow(group, attribute, value,
                                      std::string("Unable to write ") + cls + "::" + shownName + ".");
}

}  // namespace

// --- outlet -------------------------------------------------------------------------------

const char* FemBCOutlet::enumTypes[] = {"Pressure", "Mass Flow", "Supersonic", nullptr};
const char* FemBCOutlet::sType = "Type";
const char* FemBCOutlet::sPressure = "Pressure";
const char* FemBCOutlet::sMassFlow = "Mass Flow";

// The starting state is that of kind 0, Pressure: sub-kind 6, pressure shown, mass flow hidden. It
// is set by hand here and has to match what updatePropertyVisibility does for that kind. The
// pressure starts at 0 and so is usable at once, while the mass flow starts blank.
FemBCOutlet::FemBCOutlet() {
  mVersion = 1;
  mConditionType = 205;
  mConditionSubType = 6;
  Type.set_container(this);
  Type.set_enums(enumTypes);
  Type.set_value_no_event(0L);
  KV_ADD_PROPERTY(Type, sType, "Definition", Obj::Prop_None, "Outlet type");
  Pressure.set_container(this);
  Pressure.set_value_no_event(0.0);
  KV_ADD_PROPERTY(Pressure, sPressure, "Definition", Obj::Prop_None, "Outlet ressure imposed on the selected boundaries");
  blankQuantity(MassFlow, this, 0);
  KV_ADD_PROPERTY(MassFlow, sMassFlow, "Definition", Obj::Prop_None, "Mass flow imposed on the selected boundaries");
  MassFlow.setStatus(Obj::Property::Hidden, true);
  declarePoints(*this, propertyData, "ConstraintPressure", "Points where arrows are drawn");
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCOutlet::~FemBCOutlet() = default;

// Maps the index in enumTypes to the sub-kind: Pressure 0 to 6, Mass Flow 1 to 2, Supersonic 2 to
// 7. Any other index gives 0. A new entry in enumTypes needs a case here and in
// updatePropertyVisibility.
int FemBCOutlet::getOutletSubType() const {
  switch (Type.get_value()) {
    case 0: return 6;
    case 1: return 2;
    case 2: return 7;
    default: return 0;
  }
}

// Keeps the sub-kind and the hidden flags in line with Type. Supersonic hides both quantities, as
// it takes neither. An index outside the list gives sub-kind 0 and leaves the flags as they were.
void FemBCOutlet::updatePropertyVisibility() {
  FemConditionBase::updatePropertyVisibility();
  mConditionSubType = getOutletSubType();
  switch (Type.get_value()) {
    case 0: Pressure.setStatus(Obj::Property::Hidden, false); MassFlow.setStatus(Obj::Property::Hidden, true); break;
    case 1: Pressure.setStatus(Obj::Property::Hidden, true); MassFlow.setStatus(Obj::Property::Hidden, false); break;
    case 2: Pressure.setStatus(Obj::Property::Hidden, true); MassFlow.setStatus(Obj::Property::Hidden, true); break;
    default: break;
  }
}

void FemBCOutlet::on_changed(const Obj::Property* property) {
  if (property == &Type) {
    // The flags have to change before the view is asked to read the object again, or it would show
    // the quantities of the former kind.
    updatePropertyVisibility();
    reloadShown(*this);
    // The kind reaches the case as the sub-kind.
    markValueChanged();
  } else if (property == &Pressure || property == &MassFlow) {
    // The table's column 0 belongs to the pressure. A new mass flow is not written there;
    // getBCValues puts it into the case rows instead.
    if (property == &Pressure) writeEditedColumn(Pressure, Pressure.getLoadValueType() != kvGph::Free, 0.0, 0);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCOutlet::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  // A negative physics type stops the check with the state Error, before the quantities are looked
  // at.
  if (physics < 0) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  if (physics != 5) return reportUnsupported(*this);
  // The quantity the kind shows is the one the case receives.
  switch (getOutletSubType()) {
    case 6: {
      const int r = checkQuantities({&Pressure});
      if (r != Interface::Valid) return r;
      break;
    }
    case 2: {
      // The table's one column holds pressures: a mass flow cannot vary per step there.
      if (MassFlow.getLoadValueType() == kvGph::Tabular) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: the mass flow of \"%s\" must be a constant value.\n", Label.get_value());
        setObjectState(Interface::Undefined);
        return Interface::Undefined;
      }
      const int r = checkQuantities({&MassFlow});
      if (r != Interface::Valid) return r;
      break;
    }
    // Sub-kind 7, the supersonic outlet, has no quantity to judge and goes on to the scoping
    // check.
    default:
      break;
  }
  return finishCheck(*this);
}

Obj::ProjectObjectExecReturn* FemBCOutlet::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

// resume brings back Type and the sub-kind but not the hidden flags, so a reopened mass flow
// outlet would still show its pressure. They are set here, once the base class has finished its
// own step.
void FemBCOutlet::ExecuteAfterResume() {
  FemConditionBase::ExecuteAfterResume();
  updatePropertyVisibility();
}

void FemBCOutlet::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCOutlet*>(&other)) {
    Pressure = o->Pressure;
    MassFlow = o->MassFlow;
    Points = o->Points;
  }
  FemConditionBase::deepCopy(other);
  // The copy keeps its own kind, so its sub-kind is its own as well.
  updatePropertyVisibility();
}

void FemBCOutlet::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // The hidden quantity is converted as well, so its number is still right if the user switches
  // the kind later.
  convertQuantities(units, {&Pressure, &MassFlow});
}

// The base class fills the rows from the table first; for a mass flow outlet these hold pressures,
// and the loop puts the mass flow in their place. Other kinds keep the base's rows, and the base's
// result is returned in every case.
bool FemBCOutlet::getBCValues(kvCAE::CAEBC* record) {
  const bool ok = FemBoundaryCondition::getBCValues(record);
  if (!record || getOutletSubType() != 2) return ok;
  const bool imposed = MassFlow.getLoadValueType() != kvGph::Free;
  for (const auto& [step, row] : record->getSteps()) {
    // A missing row or one without values has no first cell to replace.
    if (!row || row->values.empty()) continue;
    // Step 0 gets 0 and each later step the full constant: a mass flow of 2.5 over steps 0 to 2
    // becomes 0, 2.5, 2.5.
    row->values[0] = step == 0 ? 0.0 : MassFlow.get_value();
    if (!row->imposed.empty()) row->imposed[0] = imposed;
  }
  return ok;
}

void FemBCOutlet::save(Hdf5FileWriter& writer, const std::string& path) {
  static const char* cls = "FemBCOutlet";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Written as a long whatever type get_value returns, so the width of the stored attribute does
    // not depend on the property.
    leaf::write(*group, cls, "Type", static_cast<long>(Type.get_value()));
    leaf::write(*group, cls, "NormalPressure", Pressure.get_value());
    // The file has always spelt this attribute so.
    writeNamed(*group, cls, "PressueValueType", "PressureValueType",
               static_cast<unsigned>(Pressure.getLoadValueType()));
    leaf::writeQuantity(*group, cls, "MassFlow", "MassFlowValType", MassFlow);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCOutlet::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  // Back to the first kind before reading, so a group that yields no Type ends up as a pressure
  // outlet and not with a leftover kind.
  Type.set_value_no_event(0L);
  Importer::resumeAttribute(group, "Type", Type, false);
  // Has to follow the reading of Type, since it is derived from it.
  mConditionSubType = getOutletSubType();
  resumeNumber(group, "NormalPressure", "PressueValueType", Pressure, Label.get_value());
  resumeNumber(group, "MassFlow", "MassFlowValType", MassFlow, Label.get_value());
  FemConditionBase::resume(reader, path);
}

// --- velocity -----------------------------------------------------------------------------

const char* FemBCVelocity::sVelX = "Velocity X";
const char* FemBCVelocity::sVelY = "Velocity Y";
const char* FemBCVelocity::sVelZ = "Velocity Z";
const char* FemBCVelocity::sAngVelX = "Angular Velocity X";
const char* FemBCVelocity::sAngVelY = "Angular Velocity Y";
const char* FemBCVelocity::sAngVelZ = "Angular Velocity Z";

FemBCVelocity::FemBCVelocity() {
  mVersion = 3;
  mConditionType = 13;
  struct Declared {
    Obj::PropertyBCQuantity* property;
    const char* name;
    const char* text;
    int kind;
  };
  // The entries stand in the order of component(): three velocities, then three rotations. Each
  // has its own quantity kind, 415 to 417 for the velocities and 498 to 500 for the rotations.
  const Declared declared[] = {
      {&VelocityX, sVelX, "Velocity X imposed on the selected boundaries", 415},
      {&VelocityY, sVelY, "Velocity Y imposed on the selected boundaries", 416},
      {&VelocityZ, sVelZ, "Velocity Z imposed on the selected boundaries", 417},
      {&AngularVelocityX, sAngVelX, "Rotation X imposed on the selected boundaries", 498},
      {&AngularVelocityY, sAngVelY, "Rotation Y imposed on the selected boundaries", 499},
      {&AngularVelocityZ, sAngVelZ, "Rotation Z imposed on the selected boundaries", 500}};
  for (const Declared& d : declared) {
    blankQuantity(*d.property, this, 0);
    KV_ADD_PROPERTY(*d.property, d.name, "Definition", Obj::Prop_None, d.text);
    d.property->kind = static_cast<kvUnit::kvQuantity>(d.kind);
    // Each component starts Free, so one the user never touches is released in getBCValues and not
    // imposed on the solver.
    d.property->setLoadValueType_NoEvent(kvGph::Free);
  }
  declarePoints(*this, propertyData, "Definition", "Points where symbols are drawn");
  declareNormals(*this, propertyData);
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCVelocity::~FemBCVelocity() = default;

// The index is the table column: 0 to 2 for the velocities in X, Y, Z and 3 to 5 for the
// rotations. on_changed and getBCValues both rely on this order. An index outside 0 to 5 gives
// null, so callers have to stay in that range before they dereference.
Obj::PropertyBCQuantity* FemBCVelocity::component(int index) {
  Obj::PropertyBCQuantity* all[] = {&VelocityX,        &VelocityY,        &VelocityZ,
                                    &AngularVelocityX, &AngularVelocityY, &AngularVelocityZ};
  return index >= 0 && index < 6 ? all[index] : nullptr;
}

void FemBCVelocity::on_changed(const Obj::Property* property) {
  for (int k = 0; k < 6; ++k) {
    if (property != component(k)) continue;
    // Writes the edited component into its own column k, marked as not imposed when it is Free.
    // The other five columns are untouched.
    writeEditedColumn(*component(k), component(k)->getLoadValueType() != kvGph::Free, 0.0, k);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCVelocity::check_input() {
  if (isSuppressed()) return 5;
  // Only a negative physics type is turned away; unlike the outlet and the inlet, a velocity is
  // accepted in any other physics.
  if (physicsType() < 0) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  const int r = checkQuantities({&VelocityX, &VelocityY, &VelocityZ, &AngularVelocityX, &AngularVelocityY, &AngularVelocityZ});
  if (r != Interface::Valid) return r;
  return finishCheck(*this);
}

Obj::ProjectObjectExecReturn* FemBCVelocity::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

void FemBCVelocity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCVelocity*>(&other)) {
    VelocityX = o->VelocityX;
    VelocityY = o->VelocityY;
    VelocityZ = o->VelocityZ;
    AngularVelocityX = o->AngularVelocityX;
    AngularVelocityY = o->AngularVelocityY;
    AngularVelocityZ = o->AngularVelocityZ;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCVelocity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&VelocityX, &VelocityY, &VelocityZ, &AngularVelocityX, &AngularVelocityY, &AngularVelocityZ});
}

bool FemBCVelocity::getBCValues(kvCAE::CAEBC* record) {
  const bool ok = FemBoundaryCondition::getBCValues(record);
  if (!record) return ok;
  // The table starts with every cell imposed and blank: a component the user left free must
  // not reach the solver as a prescribed (near) zero.
  for (const auto& [step, row] : record->getSteps()) {
    if (!row) continue;
    // The second bound covers rows with fewer than six flags. With only VelocityX set and the rest
    // Free, six true flags become true, false, false, false, false, false. Flags are only cleared
    // here, never set, and the values stay as the base class wrote them.
    for (int k = 0; k < 6 && k < static_cast<int>(row->imposed.size()); ++k)
      if (component(k)->getLoadValueType() == kvGph::Free) row->imposed[k] = false;
  }
  return ok;
}

void FemBCVelocity::save(Hdf5FileWriter& writer, const std::string& path) {
  static const char* cls = "FemBCVelocity";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The load types of the rotations differ from those of the velocities by a doubled letter:
    // ValTypeX goes with VelX, ValTypeXX with AngVelX. resume has to use the same pairs, or the
    // two would swap their load types.
    leaf::writeQuantity(*group, cls, "VelX", "ValTypeX", VelocityX);
    leaf::writeQuantity(*group, cls, "VelY", "ValTypeY", VelocityY);
    leaf::writeQuantity(*group, cls, "VelZ", "ValTypeZ", VelocityZ);
    leaf::writeQuantity(*group, cls, "AngVelX", "ValTypeXX", AngularVelocityX);
    leaf::writeQuantity(*group, cls, "AngVelY", "ValTypeYY", AngularVelocityY);
    leaf::writeQuantity(*group, cls, "AngVelZ", "ValTypeZZ", AngularVelocityZ);
    saveTableData(Obj::TableTimeTwoVectorsImposedBoth, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCVelocity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  // Has to name the same layout as save: two vectors, both with imposed flags.
  resumeTableData(Obj::TableTimeTwoVectorsImposedBoth, group);
  resumeNumber(group, "VelX", "ValTypeX", VelocityX, Label.get_value());
  resumeNumber(group, "VelY", "ValTypeY", VelocityY, Label.get_value());
  resumeNumber(group, "VelZ", "ValTypeZ", VelocityZ, Label.get_value());
  resumeNumber(group, "AngVelX", "ValTypeXX", AngularVelocityX, Label.get_value());
  resumeNumber(group, "AngVelY", "ValTypeYY", AngularVelocityY, Label.get_value());
  resumeNumber(group, "AngVelZ", "ValTypeZZ", AngularVelocityZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

// --- symmetry -----------------------------------------------------------------------------

FemBCSymmetry::FemBCSymmetry() {
  // The condition has no quantity of its own; what it holds is the symbol lists and a table built
  // for its type.
  mVersion = 1;
  mConditionType = 94;
  declarePoints(*this, propertyData, "Definition", "Points where symbols are drawn");
  declareNormals(*this, propertyData);
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCSymmetry::~FemBCSymmetry() = default;

int FemBCSymmetry::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  if (physics < 0) return Interface::Error;
  // Physics types 3 and 5 both accept a symmetry, whereas outlet and inlet accept 5 alone.
  if (physics != 3 && physics != 5) return reportUnsupported(*this);
  return finishCheck(*this);
}

void FemBCSymmetry::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCSymmetry*>(&other)) {
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCSymmetry::save(Hdf5FileWriter& writer, const std::string& path) {
  // The leaf adds no attribute or table to its group; what follows is the base class's part.
  // ExecuteAfterResume depends on this when it fits the rows again.
  const std::string own = prepareLeafGroup(writer, path, "FemBCSymmetry");
  FemConditionBase::save(writer, own);
}

void FemBCSymmetry::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject || !Obj::persist::groupAt(reader, path)) return;
  FemConditionBase::resume(reader, path);
}

void FemBCSymmetry::ExecuteAfterResume() {
  FemConditionBase::ExecuteAfterResume();
  // The file keeps no table for the symmetry: the one its constructor built has the rows of a
  // single step, and the case would get no row for the later steps of its study. It gets a row
  // for each, as when it was placed in the study.
  if (auto* study = dynamic_cast<FemStudy*>(getParent())) {
    // Fitting the rows is not an edit by the user, so it runs under the guard. A symmetry whose
    // parent is no study skips this and keeps its table.
    InternalChange fitting(*this);
    updateTimeSteps(study->getEndTimes());
  }
}

// --- inlet --------------------------------------------------------------------------------

const char* FemBCInlet::enumTypes[] = {"Total", "Mass Flow", "Velocity", "Pressure", "Supersonic", nullptr};
const char* FemBCInlet::sType = "Type";
const char* FemBCInlet::sTemp = "Temperature";
const char* FemBCInlet::sPres = "Pressure";
const char* FemBCInlet::sDensity = "Density";
const char* FemBCInlet::sVelX = "Velocity X";
const char* FemBCInlet::sVelY = "Velocity Y";
const char* FemBCInlet::sVelZ = "Velocity Z";

namespace {

/// Per inlet kind: its sub-kind and whether temperature, pressure and density are shown.
struct InletKind {
  // The code the case receives for this kind. It is not the index: index 4, Supersonic, has
  // sub-kind 7.
  int subType;
  bool temperature, pressure, density;
};
// The rows follow the order of enumTypes, since the Type index is used directly as the position
// here. Velocities have no column because no kind hides them.
constexpr InletKind inletKinds[] = {
    {1, true, true, false},   // Total
    {2, false, false, true},  // Mass Flow
    {3, true, false, false},  // Velocity
    {4, true, true, false},   // Pressure
    {7, true, true, false},   // Supersonic
};
// Null for an index outside the table, which callers take as an unknown kind. The bound 5 has to
// grow along with inletKinds.
const InletKind* inletKind(long index) { return index >= 0 && index < 5 ? &inletKinds[index] : nullptr; }

}  // namespace

FemBCInlet::FemBCInlet() {
  mVersion = 2;
  mConditionType = 204;
  mConditionSubType = 1;
  Type.set_container(this);
  Type.set_enums(enumTypes);
  Type.set_value_no_event(0L);
  KV_ADD_PROPERTY(Type, sType, "Definition", Obj::Prop_None, "Inlet type");
  struct Declared {
    Obj::PropertyBCQuantity* property;
    const char* name;
    const char* text;
    int kind;
  };
  // A kind of 0 here means that the quantity keeps the kind it already has. Only the velocities
  // get one assigned, which tells X, Y and Z apart.
  const Declared declared[] = {
      {&Temperature, sTemp, "Temperature imposed on the selected boundaries", 0},
      {&Pressure, sPres, "Pressure imposed on the selected boundaries", 0},
      {&Density, sDensity, "Density imposed on the selected boundaries", 0},
      {&VelocityX, sVelX, "Velocity X imposed on the selected boundaries", 415},
      {&VelocityY, sVelY, "Velocity Y imposed on the selected boundaries", 416},
      {&VelocityZ, sVelZ, "Velocity Z imposed on the selected boundaries", 417}};
  for (const Declared& d : declared) {
    blankQuantity(*d.property, this, 0);
    KV_ADD_PROPERTY(*d.property, d.name, "Definition", Obj::Prop_None, d.text);
    if (d.kind) d.property->kind = static_cast<kvUnit::kvQuantity>(d.kind);
  }
  // Density is the one quantity hidden for the starting kind Total, as its row in inletKinds says.
  Density.setStatus(Obj::Property::Hidden, true);
  declarePoints(*this, propertyData, "ConstraintPressure", "Points where arrows are drawn");
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCInlet::~FemBCInlet() = default;

// The index is the table column: temperature, pressure, density, then velocity X, Y, Z. on_changed
// writes by this index and takes 3 and above as a velocity, so the order cannot change alone.
// Outside 0 to 5 the result is null.
Obj::PropertyBCQuantity* FemBCInlet::quantity(int index) {
  Obj::PropertyBCQuantity* all[] = {&Temperature, &Pressure, &Density, &VelocityX, &VelocityY, &VelocityZ};
  return index >= 0 && index < 6 ? all[index] : nullptr;
}

int FemBCInlet::getInletSubType() const {
  const InletKind* kind = inletKind(Type.get_value());
  return kind ? kind->subType : 0;
}

// Takes sub-kind and hidden flags from the row of the current Type. For an unknown kind the
// sub-kind becomes 0 and the flags stay as they are. Example: Mass Flow gives sub-kind 2, hides
// temperature and pressure and shows the density.
void FemBCInlet::updatePropertyVisibility() {
  FemConditionBase::updatePropertyVisibility();
  const InletKind* kind = inletKind(Type.get_value());
  mConditionSubType = kind ? kind->subType : 0;
  if (!kind) return;
  Temperature.setStatus(Obj::Property::Hidden, !kind->temperature);
  Pressure.setStatus(Obj::Property::Hidden, !kind->pressure);
  Density.setStatus(Obj::Property::Hidden, !kind->density);
}

// Same order as quantity(), whatever the kind: hidden quantities are included, and a blank one
// comes out as the blank value.
std::vector<double> FemBCInlet::getValues() const {
  return {Temperature.get_value(), Pressure.get_value(), Density.get_value(),
          VelocityX.get_value(),   VelocityY.get_value(), VelocityZ.get_value()};
}

// Uses set_value and not the silent form, so a filled component is reported as a change of its
// own. Entering only X as 3 gives (3, 0, 0). Components that already have a number are skipped,
// which also ends any repeated call.
void FemBCInlet::setZeroVelocityIfNeed() {
  for (Obj::PropertyBCQuantity* q : {&VelocityX, &VelocityY, &VelocityZ})
    if (isBlank(q->get_value())) q->set_value(0.0);
}

void FemBCInlet::on_changed(const Obj::Property* property) {
  if (property == &Type) {
    updatePropertyVisibility();
    reloadShown(*this);
    // The kind reaches the case as the sub-kind of every step.
    markValueChanged();
  } else {
    for (int k = 0; k < 6; ++k) {
      if (property != quantity(k)) continue;
      // Changes that are not edits by the user leave the table and the blank velocities alone, yet
      // still mark the value as changed.
      if (isUserEdit()) {
        // Only an edited velocity fills its blank neighbours. Temperature, pressure and density
        // stay blank until entered, so that check_input can find them missing.
        if (k >= 3) setZeroVelocityIfNeed();
        writeEditedColumn(*quantity(k), quantity(k)->getLoadValueType() != kvGph::Free, 0.0, k);
      }
      markValueChanged();
    }
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCInlet::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  if (physics < 0) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  if (physics != 5) return reportUnsupported(*this);
  // The step table holds temperature, pressure, density and the three velocities, in that order.
  int r = checkQuantities({&VelocityX, &VelocityY, &VelocityZ}, 3);
  if (r != Interface::Valid) return r;
  // What the kind shows is what its solver reads: none of it may stay blank.
  if (const InletKind* kind = inletKind(Type.get_value())) {
    const std::pair<bool, const Obj::PropertyBCQuantity*> shown[] = {
        {kind->temperature, &Temperature}, {kind->pressure, &Pressure}, {kind->density, &Density}};
    // The array index doubles as the table column. For the kind Pressure this checks columns 0 and
    // 1; for Mass Flow only column 2. Hidden quantities are skipped, so a blank in one of them
    // does not fail the check.
    for (int column = 0; column < 3; ++column) {
      if (!shown[column].first) continue;
      r = checkQuantities({shown[column].second}, column);
      if (r != Interface::Valid) return r;
    }
  }
  return finishCheck(*this);
}

Obj::ProjectObjectExecReturn* FemBCInlet::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

// Sets the hidden flags for the Type that was read, since resume itself only derives the sub-kind.
void FemBCInlet::ExecuteAfterResume() {
  FemConditionBase::ExecuteAfterResume();
  updatePropertyVisibility();
}

void FemBCInlet::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCInlet*>(&other)) {
    Temperature = o->Temperature;
    Pressure = o->Pressure;
    Density = o->Density;
    VelocityX = o->VelocityX;
    VelocityY = o->VelocityY;
    VelocityZ = o->VelocityZ;
  }
  FemConditionBase::deepCopy(other);
  // The copy keeps its own kind, so its sub-kind is its own as well.
  updatePropertyVisibility();
}

void FemBCInlet::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // All six are converted, shown or not, so that a change of kind does not bring up a number in
  // the former units.
  convertQuantities(units, {&Temperature, &Pressure, &Density, &VelocityX, &VelocityY, &VelocityZ});
}

void FemBCInlet::save(Hdf5FileWriter& writer, const std::string& path) {
  static const char* cls = "FemBCInlet";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, cls, "Type", static_cast<long>(Type.get_value()));
    // Every quantity is stored whatever the kind, so the values of hidden ones survive closing and
    // reopening the project.
    leaf::writeQuantity(*group, cls, "Temperature", "TempValType", Temperature);
    leaf::writeQuantity(*group, cls, "Pressure", "PresValType", Pressure);
    leaf::writeQuantity(*group, cls, "Density", "DenValType", Density);
    leaf::writeQuantity(*group, cls, "VelocityX", "VelocityValTypeX", VelocityX);
    leaf::writeQuantity(*group, cls, "VelocityY", "VelocityValTypeY", VelocityY);
    leaf::writeQuantity(*group, cls, "VelocityZ", "VelocityValTypeZ", VelocityZ);
    saveTableData(Obj::TableTimeTwoVectorsImposedSecond, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCInlet::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeTwoVectorsImposedSecond, group);
  Importer::resumeAttribute(group, "Type", Type, false);
  // Derived from the Type just read, so it cannot come before that line.
  mConditionSubType = getInletSubType();
  resumeNumber(group, "Temperature", "TempValType", Temperature, Label.get_value());
  resumeNumber(group, "Pressure", "PresValType", Pressure, Label.get_value());
  resumeNumber(group, "Density", "DenValType", Density, Label.get_value());
  resumeNumber(group, "VelocityX", "VelocityValTypeX", VelocityX, Label.get_value());
  resumeNumber(group, "VelocityY", "VelocityValTypeY", VelocityY, Label.get_value());
  resumeNumber(group, "VelocityZ", "VelocityValTypeZ", VelocityZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

// --- Euler wall and far field -------------------------------------------------------------

FemBCFlowMarker::FemBCFlowMarker() { mVersion = 1; }
FemBCFlowMarker::~FemBCFlowMarker() = default;

int FemBCFlowMarker::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  // Only a known physics other than 5 is reported as unsupported; a negative type goes on to the
  // scoping check.
  if (physics >= 0 && physics != 5) return reportUnsupported(*this);
  return finishCheck(*this);
}

Obj::ProjectObjectExecReturn* FemBCFlowMarker::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

void FemBCFlowMarker::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // A marker has no values of its own to copy, so the base class's part is all there is.
  FemConditionBase::deepCopy(other);
}

// Builds the rows directly, without the table: each is one imposed cell with the value 0, because
// the condition takes no number from the user. Outside a study, or without a record, nothing is
// added and the result is still true.
bool FemBCFlowMarker::getBCValues(kvCAE::CAEBC* record) {
  FemStudy* study = studyOf(*this);
  if (!record || !study) return true;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(mConditionType), 1);
  const int steps = study->getNumberOfSteps();
  // The upper bound is included, as row 0 comes on top of the study's steps: 3 steps give the four
  // rows 0, 1, 2 and 3.
  for (int i = 0; i <= steps; ++i)
    record->addStep(static_cast<unsigned>(i), new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)), {true},
                                                                 {0.0}, kvGph::ConditionStepValue));
  return true;
}

// Leaves the list untouched, since the rows hold a constant. The result only tells whether the
// condition sits in a study.
bool FemBCFlowMarker::getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>&) {
  return studyOf(*this) != nullptr;
}

void FemBCFlowMarker::save(Hdf5FileWriter& writer, const std::string& path) {
  // The group is named by shortName(), so this one function can serve markers with different
  // names.
  const std::string own = prepareLeafGroup(writer, path, shortName());
  FemConditionBase::save(writer, own);
}

void FemBCFlowMarker::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject || !Obj::persist::groupAt(reader, path)) return;
  FemConditionBase::resume(reader, path);
}

// The condition type is what sets this marker apart in the case: getBCValues passes it on with the
// combo. The far field differs in the same way.
FemBCEuler::FemBCEuler() { mConditionType = 201; }
FemBCEuler::~FemBCEuler() = default;

FemBCFarfield::FemBCFarfield() { mConditionType = 203; }
FemBCFarfield::~FemBCFarfield() = default;

}  // namespace Fem
