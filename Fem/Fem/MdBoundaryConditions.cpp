#include "Fem/MdBoundaryConditions.h"

#include <algorithm>
#include <cmath>

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "Console.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "KMESHConditions.h"
#include "LammpsWords.h"
#include "kvUnitSentinel.h"

KV_PROPERTY_SOURCE(Md::MdBCForce, Md::MdBoundaryCondition)
KV_PROPERTY_SOURCE(Md::MdBCWall, Md::MdBoundaryCondition)

namespace Md {

using Importer = Obj::ApplicationDPImporter;

namespace {

bool isSet(double value) { return std::isfinite(value) && !Fem::FemConditionBase::isBlank(value); }

}  // namespace

// --- indenter ----------------------------------------------------------------------------------

const char* MdBCForce::DefinedByEnums[] = {"None", "Indent", nullptr};
const char* MdBCForce::IndentStyleEnums[] = {"Sphere", "Cylinder", "Cone", "Plane", nullptr};

MdBCForce::MdBCForce() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&DefinedBy, &IndentStyle, &ForceDensity, &VelocityX,
                                                               &VelocityY, &VelocityZ, &Radius})
    p->set_container(this);
  mVersion = 1;
  mConditionType = 3;
  DefinedBy.set_enums(DefinedByEnums);
  IndentStyle.set_enums(IndentStyleEnums);
  ForceDensity.set_value_no_event(blankValue());
  Radius.set_value_no_event(blankValue());
  KV_ADD_PROPERTY(DefinedBy, "Defined By", "Definition", Obj::Prop_None, "Define the force type");
  KV_ADD_PROPERTY(IndentStyle, "Indent Style", "Definition", Obj::Prop_None, "Define the indent style");
  KV_ADD_PROPERTY(ForceDensity, "Force Density", "Definition", Obj::Prop_None,
                  "Force density imposed on the selected boundaries");
  KV_ADD_PROPERTY(VelocityX, "Velocity X", "Definition", Obj::Prop_None, "Velocity X imposed on the selected boundaries");
  KV_ADD_PROPERTY(VelocityY, "Velocity Y", "Definition", Obj::Prop_None, "Velocity Y imposed on the selected boundaries");
  KV_ADD_PROPERTY(VelocityZ, "Velocity Z", "Definition", Obj::Prop_None, "Velocity Z imposed on the selected boundaries");
  KV_ADD_PROPERTY(Radius, "Radius", "Definition", Obj::Prop_None, "Radius of the sphere indent");
  ScopingMethod.set_value_no_event(1);
  Geometry.setStatus(Obj::Property::Hidden, true);
  updatePropVisibility();
}
MdBCForce::~MdBCForce() = default;

int MdBCForce::getIndentStyle() const {
  const long index = IndentStyle.get_value();
  return index >= 0 && index <= 3 ? static_cast<int>(index) + 1 : 0;
}

Viraz::Vector3<double> MdBCForce::getValues() const {
  return {VelocityX.get_value(), VelocityY.get_value(), VelocityZ.get_value()};
}

void MdBCForce::updatePropVisibility() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&IndentStyle, &ForceDensity, &VelocityX, &VelocityY,
                                                               &VelocityZ, &Radius})
    p->setStatus(Obj::Property::Hidden, true);
  if (DefinedBy.get_value() != 1) return;
  for (Obj::Property* p :
       std::initializer_list<Obj::Property*>{&IndentStyle, &ForceDensity, &VelocityX, &VelocityY, &VelocityZ})
    p->setStatus(Obj::Property::Hidden, false);
  Radius.setStatus(Obj::Property::Hidden, IndentStyle.get_value() != 0);
}

void MdBCForce::on_changed(const Obj::Property* property) {
  if (property == &DefinedBy || property == &IndentStyle) {
    updatePropVisibility();
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
  }
  // Every value reaches the input script: the results no longer match it.
  for (const Obj::Property* p : std::initializer_list<const Obj::Property*>{
           &DefinedBy, &IndentStyle, &ForceDensity, &VelocityX, &VelocityY, &VelocityZ, &Radius})
    if (property == p && mInternalChange == 0) markSolutionObsolete();
  MdBoundaryCondition::on_changed(property);
}

std::string MdBCForce::problem() const {
  if (DefinedBy.get_value() != 1) return {};
  if (getIndentStyle() != 1)
    return std::string("cannot be written: LAMMPS is given sphere indenters only, not \"") +
           (IndentStyle.get_value_asString() ? IndentStyle.get_value_asString() : "?") + "\".";
  if (!isSet(ForceDensity.get_value())) return "needs a force density.";
  if (!isSet(Radius.get_value()) || !(Radius.get_value() > 0.0)) return "needs a radius above 0.";
  for (double v : {VelocityX.get_value(), VelocityY.get_value(), VelocityZ.get_value()})
    if (!std::isfinite(v)) return "needs finite velocities.";
  return {};
}

int MdBCForce::check_input() {
  if (DefinedBy.get_value() != 1) return Interface::Undefined;
  const std::string why = problem();
  if (!why.empty()) return refuse(*this, why);
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

bool MdBCForce::getBCValues(kvCAE::CAEBC* record) {
  if (!record) return true;
  const std::string why = problem();
  if (!why.empty()) {
    refuse(*this, why);
    return false;
  }
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(3), 3);
  record->indentStyle = static_cast<kvCAE::IndentStyle>(getIndentStyle());
  const bool sphere = DefinedBy.get_value() == 1 && getIndentStyle() == 1;
  const std::vector<double> values =
      sphere ? std::vector<double>{ForceDensity.get_value(), VelocityX.get_value(), VelocityY.get_value(),
                                   VelocityZ.get_value(), Radius.get_value()}
             : std::vector<double>();
  const std::vector<bool> imposed(values.size(), true);
  for (unsigned step : {0u, 1u})
    record->addStep(step, new kvCAE::BCEntry(getTimeByStep(step), imposed, values, kvGph::LoadStepValueType(1)));
  return true;
}

void MdBCForce::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdBCForce";
  const std::string own = prepare_own_group(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Fem::leaf::write(*group, cls, "DefinedBy", static_cast<long>(DefinedBy.get_value()));
    Fem::leaf::write(*group, cls, "IndentStyle", static_cast<long>(IndentStyle.get_value()));
    Fem::leaf::write(*group, cls, "VelX", VelocityX.get_value());
    Fem::leaf::write(*group, cls, "VelY", VelocityY.get_value());
    Fem::leaf::write(*group, cls, "VelZ", VelocityZ.get_value());
    Fem::leaf::write(*group, cls, "ForceDensity", ForceDensity.get_value());
    Fem::leaf::write(*group, cls, "Radius", Radius.get_value());
  }
  FemConditionBase::save(writer, own);
}

void MdBCForce::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    InternalChange reading(*this);
    Fem::resumeChoice(group, "DefinedBy", DefinedBy, Label.get_value());
    Fem::resumeChoice(group, "IndentStyle", IndentStyle, Label.get_value());
    Fem::resumeNumber(group, "VelX", VelocityX, Label.get_value());
    Fem::resumeNumber(group, "VelY", VelocityY, Label.get_value());
    Fem::resumeNumber(group, "VelZ", VelocityZ, Label.get_value());
    Fem::resumeNumber(group, "ForceDensity", ForceDensity, Label.get_value());
    Fem::resumeNumber(group, "Radius", Radius, Label.get_value());
  }
  FemConditionBase::resume(reader, path);
  Geometry.setStatus(Obj::Property::Hidden, true);
  updatePropVisibility();
}

void MdBCForce::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdBCForce*>(&other)) {
    DefinedBy = o->DefinedBy;
    IndentStyle = o->IndentStyle;
    VelocityX = o->VelocityX;
    VelocityY = o->VelocityY;
    VelocityZ = o->VelocityZ;
    ForceDensity = o->ForceDensity;
    Radius = o->Radius;
  }
  FemConditionBase::deepCopy(other);
  Geometry.setStatus(Obj::Property::Hidden, true);
  updatePropVisibility();
}

// --- wall ------------------------------------------------------------------------------------

MdBCWall::MdBCWall() {
  DisplacementConstraint.set_container(this);
  mVersion = 1;
  mConditionType = 201;
  DisplacementConstraint.set_value_no_event(true, true, true);
  KV_ADD_PROPERTY(DisplacementConstraint, "Displacement Constraint", "Definition", Obj::Prop_None,
                  "Displacement constraints on the geometry boundary");
  ScopingMethod.set_value_no_event(0);
  updatePropertyVisibility();
}
MdBCWall::~MdBCWall() = default;

void MdBCWall::on_changed(const Obj::Property* property) {
  if (property == &DisplacementConstraint && mInternalChange == 0) markSolutionObsolete();
  MdBoundaryCondition::on_changed(property);
}

std::string MdBCWall::problem(int& axis, double& lower, double& upper) const {
  static const char* const axisNames[] = {"X", "Y", "Z"};
  axis = -1;
  lower = upper = blankValue();
  // A named selection selects no face: the planes would be those of the geometry selection it
  // hides.
  if (getScopingMethod() != 1) return "is scoped by a named selection, which selects no face: select the wall's faces.";
  int style = 0;
  std::vector<double> parameters;
  if (studyPairData(*this, style, parameters)) {
    if (style < 93 || style > 95)
      return "needs a granular pair style in the study settings (Hertz with history, Hooke or Hooke with "
             "history): LAMMPS has no wall for the chosen one.";
    if (parameters.size() != 4) return "needs the four granular pair parameters of the study settings.";
  }
  std::vector<int> axes, sides;
  std::vector<double> positions;
  std::vector<std::size_t> entries;
  getScopedPlaneSides(axes, positions, sides, &entries);
  if (axes.empty()) return "has no scoped face normal to the X, Y or Z axis.";
  // The face of a part in lattice units lies so many lattice spacings along its axis, as the
  // part's region counts them, and LAMMPS takes a wall's planes in distance units: the face's
  // place becomes the model length that the input turns into that many spacings.
  for (std::size_t i = 0; i < axes.size(); ++i) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(Geometry.objects[entries[i]]);
    if (!part || part->getUnitsValue() != kvCAE::REGION_UNITS_LATTICE) continue;
    const double spacing =
        kvCAE::CAEToolsMd::latticeSpacing(static_cast<unsigned>(part->getLatticeStyle()),
                                          part->LatticeScale.get_value(), projectUnits(*this) == 1, axes[i]);
    const double factor = projectLengthFactor(*this);
    if (!(spacing > 0.0) || !(factor > 0.0))
      return std::string("stands on a face of the part \"") + part->Label.get_value() +
             "\" in lattice units, whose lattice spacing cannot be told (its lattice needs a scale above zero): "
             "LAMMPS takes a wall's planes in distance units.";
    positions[i] *= spacing / factor;
  }
  axis = axes.front();
  for (std::size_t i = 0; i < axes.size(); ++i) {
    if (axes[i] != axis) return "spans faces normal to different axes: LAMMPS takes one wall per axis.";
    double& bound = sides[i] < 0 ? lower : upper;
    // Faces of several parts in one plane (blocks side by side on one floor) make one wall.
    const double tolerance = 1e-9 * std::max({1.0, std::abs(positions[i]), isBlank(bound) ? 0.0 : std::abs(bound)});
    if (!isBlank(bound) && !(std::abs(bound - positions[i]) <= tolerance))
      return "has more than one lower or upper face on its axis.";
    bound = positions[i];
  }
  if (!isBlank(lower) && !isBlank(upper) && !(lower < upper)) return "has its lower face above its upper face.";
  if (projectBoundary(*this, axis) == 1)
    return std::string("lies on the periodic axis ") + axisNames[axis] +
           ": LAMMPS puts no wall there (choose another Global Boundary " + axisNames[axis] + ").";
  return {};
}

int MdBCWall::check_input() {
  if (isSuppressed()) return 5;
  const int base = MdBoundaryCondition::check_input();
  if (base != Interface::Valid) return base;
  // On faces of suppressed parts alone it is left out of the solve with them (the case
  // collection says so), not refused for having no face.
  if (actsOnSuppressedPartsOnly()) return base;
  int axis;
  double lower, upper;
  const std::string why = problem(axis, lower, upper);
  if (!why.empty()) return refuse(*this, why);
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

Obj::ProjectObjectExecReturn* MdBCWall::execute() {
  check_input();
  return MdBoundaryCondition::execute();
}

bool MdBCWall::getBCValues(kvCAE::CAEBC* record) {
  if (!record) return true;
  int style = 0;
  std::vector<double> parameters;
  if (!studyPairData(*this, style, parameters)) return true;
  int axis;
  double lower, upper;
  const std::string why = problem(axis, lower, upper);
  if (!why.empty()) {
    refuse(*this, why);
    return false;
  }
  static const char* const names[] = {"xplane", "yplane", "zplane"};
  // The lower bound first, the upper second; the unset value (written NULL) where the wall
  // has no face, so that a single face bounds the atoms from the side they lie on.
  std::vector<std::string> planes{names[axis]};
  std::vector<double> bounds{lower, upper};
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(201), 3);
  record->setWallData(static_cast<kvCAE::MdPairStyle>(style), parameters, planes, bounds);
  return true;
}

bool MdBCWall::getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) {
  if (!isInStudy(*this)) return false;
  std::vector<double> times{0.0};
  const std::vector<double> ends = studyEndTimes(*this);
  times.insert(times.end(), ends.begin(), ends.end());
  const Obj::Vector3b flags = DisplacementConstraint.get_value();
  const bool set[3] = {flags.x, flags.y, flags.z};
  for (int i = 0; i < 3; ++i) {
    if (!set[i]) continue;
    const std::string name = "AMP_" + std::to_string(getObjectId()) + "_" + std::to_string(i);
    records.push_back(new kvMsh::KMESHBoundaryCondition(static_cast<int>(getObjectId()), i, name,
                                                        std::vector<double>(times.size(), 0.0), times));
  }
  return true;
}

void MdBCWall::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdBCWall";
  const std::string own = prepare_own_group(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "FixedImp", DisplacementConstraint.getStdVector(),
                                        "Unable to write MdBCWall::DisplacementConstraint.");
  }
  FemConditionBase::save(writer, own);
}

void MdBCWall::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    InternalChange reading(*this);
    Importer::resumeAttribute(group, "FixedImp", DisplacementConstraint, false);
  }
  FemConditionBase::resume(reader, path);
}

void MdBCWall::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdBCWall*>(&other)) DisplacementConstraint = o->DisplacementConstraint;
  FemConditionBase::deepCopy(other);
}

}  // namespace Md
