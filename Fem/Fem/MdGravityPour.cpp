#include "Fem/MdGravityPour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <set>
#include <sstream>

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBodyC.h"
#include "EditorCoreData.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/MdBodyConditions.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeCylinder.h"
#include "Fem/ProjectMd.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "Project.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Md::MdDCGravity, Md::MdDC)
KV_PROPERTY_SOURCE(Md::MdDCPourParticles, Md::MdDC)

namespace Md {

using Importer = Obj::ApplicationDPImporter;

// --- gravity -----------------------------------------------------------------------------------

const char* MdDCGravity::sComponentX = "Component X";
const char* MdDCGravity::sComponentY = "Component Y";
const char* MdDCGravity::sComponentZ = "Component Z";
const char* MdDCGravity::DirectionEnums[] = {"+X Direction", "-X Direction", "+Y Direction", "-Y Direction",
                                             "+Z Direction", "-Z Direction", nullptr};

double MdDCGravity::gravity() {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->convertToDefaultUnit(kvUnit::kvqAcceleration, 9.807, static_cast<kvUnit::UnitType>(421)) : 9.807;
}

MdDCGravity::MdDCGravity() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&ComponentX, &ComponentY, &ComponentZ, &Direction})
    p->set_container(this);
  mVersion = 1;
  mConditionType = 15;
  KV_ADD_PROPERTY(ComponentX, sComponentX, "Definition", Obj::Prop_ReadOnly, "Component X imposed on all bodies");
  KV_ADD_PROPERTY(ComponentY, sComponentY, "Definition", Obj::Prop_ReadOnly, "Component Y imposed on all bodies");
  KV_ADD_PROPERTY(ComponentZ, sComponentZ, "Definition", Obj::Prop_ReadOnly, "Component Z imposed on all bodies");
  Direction.set_enums(DirectionEnums);
  Direction.set_value_no_event(5);
  KV_ADD_PROPERTY(Direction, "Direction", "Definition", Obj::Prop_None, "Select a gravity direction");
  double x, y, z;
  calculateComponents(5, gravity(), x, y, z);
  ComponentX.set_value_no_event(x);
  ComponentY.set_value_no_event(y);
  ComponentZ.set_value_no_event(z);
  Fem::FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
  for (int k = 0; k < 3; ++k) {
    const double c = k == 0 ? x : k == 1 ? y : z;
    updateTableForPropertyChanged(true, c, c, k);
  }
}
MdDCGravity::~MdDCGravity() = default;

void MdDCGravity::updateComponents() {
  double c[3];
  calculateComponents(static_cast<int>(Direction.get_value()), gravity(), c[0], c[1], c[2]);
  ComponentX.set_value_no_event(c[0]);
  ComponentY.set_value_no_event(c[1]);
  ComponentZ.set_value_no_event(c[2]);
  for (int k = 0; k < 3; ++k) updateTableForPropertyChanged(true, c[k], c[k], k);
}

void MdDCGravity::initPropertiesAfterCreation() {
  MdDC::initPropertiesAfterCreation();
  if (!get_project() || !hasProjectStudy(get_project())) return;
  updateTimeSteps(projectEndTimes(get_project()));
  if (mTableData) {
    const int rows = mTableData->rowCount();
    const double c[3] = {ComponentX.get_value(), ComponentY.get_value(), ComponentZ.get_value()};
    for (int k = 0; k < 3; ++k)
      setBCValuesByColumn(mTableData->getYAxisColumn(k), std::vector<bool>(rows, true),
                          std::vector<double>(rows, c[k]));
  }
  updatePropertyVisibility();
}

void MdDCGravity::on_changed(const Obj::Property* property) {
  if (property == &Direction) {
    updateComponents();
    if (mInternalChange == 0) markSolutionObsolete();
  }
  MdDC::on_changed(property);
}

int MdDCGravity::check_input() {
  if (isSuppressed()) return 5;
  const int base = MdDC::check_input();
  if (base != Interface::Valid) return base;
  if (getScopingMethod() != 2) return refuse(*this, "can act on all bodies only: LAMMPS pulls all atoms.");
  if (projectUnits(*this) == 1)
    return refuse(*this, "has no value in reduced (LJ) units: choose LAMMPS units with a length and a time, or "
                         "give a body acceleration in reduced units.");
  // LAMMPS keeps the atoms of a 2D model in the xy plane: a gravity along Z makes their
  // velocities NaN there.
  const auto* md = dynamic_cast<const ProjectMd*>(get_project());
  const long direction = Direction.get_value();
  if (md && md->getDimensionType() == 2 && (direction == 4 || direction == 5))
    return refuse(*this, "points along Z, out of the xy plane of a 2D project, where LAMMPS cannot apply it: choose "
                         "a direction along X or Y.");
  // Two gravities would pull the atoms with twice the standard gravity.
  for (Obj::ProjectObject* member : studyMembers(*this)) {
    if (member == this) break;
    if (dynamic_cast<MdDCGravity*>(member) && !member->isSuppressed())
      return refuse(*this, "is a second gravity of the study: LAMMPS would pull the atoms with twice g. Keep one "
                           "gravity, or suppress the others.");
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

bool MdDCGravity::getDCValues(kvCAE::CAEBodyC* record) {
  if (!record) return true;
  const double factor = projectUnits(*this) == 1 ? 0.0 : lammpsAccelerationFactor(*this);
  if (!(factor > 0.0)) {
    refuse(*this, "has no value in these LAMMPS units.");
    return false;
  }
  if (!MdDC::getDCValues(record)) return false;
  // A component left blank carries no load, and stays blank in LAMMPS's units.
  for (unsigned step = 0; step < static_cast<unsigned>(mTableData ? mTableData->rowCount() : 0); ++step)
    if (kvCAE::BCEntry* row = record->getBCEntry(step))
      for (double& v : row->values)
        if (!isBlank(v)) v *= factor;
  return true;
}

void MdDCGravity::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdDCGravity";
  const std::string own = prepare_own_group(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Fem::leaf::write(*group, cls, "XComponent", ComponentX.get_value());
    Fem::leaf::write(*group, cls, "YComponent", ComponentY.get_value());
    Fem::leaf::write(*group, cls, "ZComponent", ComponentZ.get_value());
    Fem::leaf::write(*group, cls, "Direction", static_cast<long>(Direction.get_value()));
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void MdDCGravity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    // The components follow the stored direction in the current unit system; opening a
    // project changes nothing else (no dirty object, no obsolete solution).
    InternalChange reading(*this);
    resumeTableData(Obj::TableTimeXYZImposed, group);
    Fem::resumeChoice(group, "Direction", Direction, Label.get_value());
    updateComponents();
  }
  FemConditionBase::resume(reader, path);
}

void MdDCGravity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdDCGravity*>(&other)) {
    ComponentX = o->ComponentX;
    ComponentY = o->ComponentY;
    ComponentZ = o->ComponentZ;
    Direction = o->Direction;
  }
  FemConditionBase::deepCopy(other);
}

void MdDCGravity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  for (Obj::PropertyQuantity* q : {&ComponentX, &ComponentY, &ComponentZ}) q->onUnitsChanged(units);
}

// --- pouring -----------------------------------------------------------------------------------

namespace {

/// How many of LAMMPS's poured particles (one length unit of the units style across) the part's
/// region holds at the volume fraction, reckoned as LAMMPS does for each insertion in three
/// dimensions (a block's depth taken as at least one unit); negative when it cannot be told
/// here (a region in lattice spacings, two dimensions, no unit of length).
double particlesPerInsertion(const Obj::ProjectObject& part, const ProjectMd& project, double fraction) {
  const auto* feature = dynamic_cast<const Geom::ShapeFeature*>(&part);
  if (!feature || feature->getUnitsValue() != 1 || project.getDimensionType() != 3) return -1.0;
  const double factor = projectLengthFactor(part);
  if (!(factor > 0.0)) return -1.0;
  double volume = -1.0;
  if (const auto* box = dynamic_cast<const Geom::ShapeBox*>(&part)) {
    const Viraz::Vector3d& l = box->Length.get_value();
    volume = l.x * factor * std::max(1.0, l.y * factor) * l.z * factor;
  } else if (const auto* cylinder = dynamic_cast<const Geom::ShapeCylinder*>(&part)) {
    const double r = cylinder->Radius.get_value() * factor;
    volume = M_PI * r * r * cylinder->Height.get_value() * factor;
  }
  if (!(volume >= 0.0) || !std::isfinite(volume)) return -1.0;
  return fraction * volume / (M_PI / 6.0);
}

const char* lengthUnitName(int units) {
  switch (units) {
    case 2: case 3: return "Angstrom";
    case 4: return "m";
    case 5: return "cm";
    case 6: return "Bohr";
    case 7: return "micrometre";
    case 8: return "nm";
    default: return "sigma";
  }
}

}  // namespace

MdDCPourParticles::MdDCPourParticles() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&NumberOfParticles, &VolumeFraction, &MaxNumberOfAttempts})
    p->set_container(this);
  mVersion = 1;
  mConditionType = 404;
  NumberOfParticles.set_value_no_event(10);
  VolumeFraction.set_value_no_event(0.1);
  MaxNumberOfAttempts.set_value_no_event(10);
  KV_ADD_PROPERTY(NumberOfParticles, "Number of Particles", "Definition", Obj::Prop_None, "Number of particles to insert");
  KV_ADD_PROPERTY(VolumeFraction, "Volume Fraction", "Definition", Obj::Prop_None,
                  "Desired volume fraction for filling insertion volume");
  KV_ADD_PROPERTY(MaxNumberOfAttempts, "Max Number of Attempts", "Definition", Obj::Prop_None,
                  "Max number of insertion attempts per particle");
}
MdDCPourParticles::~MdDCPourParticles() = default;

void MdDCPourParticles::on_changed(const Obj::Property* property) {
  if ((property == &NumberOfParticles || property == &VolumeFraction || property == &MaxNumberOfAttempts) &&
      mInternalChange == 0)
    markSolutionObsolete();
  MdDC::on_changed(property);
}

namespace {

/// Why a pouring into the parts `ids` cannot be written: LAMMPS pours into one region, and the
/// other parts would get no particle, without a word; empty for one part.
std::string morePartsThanOne(const std::vector<unsigned int>& ids) {
  const std::size_t parts = std::set<unsigned int>(ids.begin(), ids.end()).size();
  if (parts <= 1) return {};
  return "pours into " + std::to_string(parts) +
         " parts: LAMMPS pours into one region; select the body of one block or cylinder.";
}

}  // namespace

std::string MdDCPourParticles::problem() const {
  // LAMMPS reads both counts as ints and divides by the attempts: a count beyond an int poured
  // its low bits (4294967297 particles as one), and no attempt per particle ended LAMMPS on a
  // division by zero.
  constexpr long largest = std::numeric_limits<int>::max();
  const long particles = NumberOfParticles.get_value(), attempts = MaxNumberOfAttempts.get_value();
  if (particles > largest)
    return "pours more particles than LAMMPS counts (" + std::to_string(largest) + " at most).";
  if (attempts < 1 || attempts > largest)
    return "needs 1 to " + std::to_string(largest) + " \"Max Number of Attempts\" per particle: LAMMPS divides by it.";
  // LAMMPS takes the count as given: below 0 it pours nothing and runs on without a word.
  if (particles < 0) return "pours a negative number of particles: give 0 or more.";
  // LAMMPS stops on a fraction that is no number, and on one of 0 or below (no particle per
  // insertion, or a failed allocation of a negative count).
  const double fraction = VolumeFraction.get_value();
  if (!(fraction > 0.0) || !std::isfinite(fraction))
    return "needs a \"Volume Fraction\" above 0: LAMMPS fills that fraction of the region with particles.";
  std::vector<unsigned int> ids;
  if (!getMdScopedPartIds(ids) || ids.empty()) return "pours into no part: select the body of a block or a cylinder.";
  if (const std::string why = morePartsThanOne(ids); !why.empty()) return why;
  Obj::Project* project = get_project();
  Obj::ProjectObject* part = project ? project->get_object(ids.front()) : nullptr;
  if (part && !dynamic_cast<Geom::ShapeBox*>(part) && !dynamic_cast<Geom::ShapeCylinder*>(part))
    return "pours into a block or a cylinder only, not into \"" + std::string(part->getObjectName()) + "\".";
  // The region of a cylinder follows its axis, the normal turned by the part's placement;
  // LAMMPS pours into a z-axis cylinder only, and into a block only in a 2D model.
  if (auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(part)) {
    const auto* planar = dynamic_cast<const ProjectMd*>(project);
    if (planar && planar->getDimensionType() == 2)
      return "pours into a block only in a 2D model: LAMMPS refuses a cylinder region there.";
    const Viraz::Vector3d n = cylinder->Normal.get_value();
    const double length = n.Length();
    const Viraz::Vector3d axis =
        length > 0.0 ? cylinder->Placement.get_value().getRotation().multVec(n * (1.0 / length)) : n;
    if (!(std::abs(axis.x) <= 1e-9 && std::abs(axis.y) <= 1e-9 && std::abs(axis.z - 1.0) <= 1e-9))
      return "pours into a cylinder along Z only: LAMMPS refuses a cylinder region along another axis.";
  }
  const MdDCGravity* gravity = nullptr;
  for (Obj::ProjectObject* member : studyMembers(*this))
    if (auto* g = dynamic_cast<MdDCGravity*>(member); g && !member->isSuppressed() && !gravity) gravity = g;
  if (!gravity) return "needs a gravity in the study: LAMMPS pours particles only under gravity.";
  // LAMMPS pours down the z axis, down the y axis in a 2D model, and stops on a gravity along
  // any other direction ("Gravity must point in -z to use with fix pour in 3d").
  const auto* model = dynamic_cast<const ProjectMd*>(project);
  const bool planar = model && model->getDimensionType() == 2;
  if (gravity->Direction.get_value() != (planar ? 3 : 5))
    return std::string("needs the gravity \"") + gravity->Label.get_value() + "\" to point in the " +
           (planar ? "-Y direction in a 2D model" : "-Z direction") + ": LAMMPS pours particles only down that axis.";
  const int atoms = projectAtomStyle(*this);
  if (atoms != 0 && atoms != 21 && atoms != 28)
    return "needs the atom style \"Sphere\": LAMMPS pours particles with a radius.";
  // LAMMPS stops at a pouring whose region takes none of its particles per insertion, as an SI
  // region smaller than a metre does.
  const auto* md = dynamic_cast<const ProjectMd*>(project);
  const double held = part && md ? particlesPerInsertion(*part, *md, fraction) : -1.0;
  if (held >= 0.0 && held < 1.0) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << fraction;
    return std::string("pours no particle: LAMMPS pours particles 1 ") + lengthUnitName(md->getUnits()) +
           " across, and the region of \"" + part->getObjectName() + "\" at the volume fraction " + text.str() +
           " holds none of them; give a larger region or volume fraction, or a units style of smaller lengths.";
  }
  return {};
}

int MdDCPourParticles::check_input() {
  // On suppressed parts alone it is left out of the solve with them (the case collection says so).
  if (actsOnSuppressedPartsOnly()) {
    setObjectState(Interface::Valid);
    return Interface::Valid;
  }
  const std::string why = problem();
  if (!why.empty()) return refuse(*this, why);
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

bool MdDCPourParticles::getDCValues(kvCAE::CAEBodyC* record) {
  if (!record) return true;
  std::vector<unsigned int> ids;
  if (!getMdScopedPartIds(ids) || ids.empty()) {
    refuse(*this, "pours into no part: select the body of a block or a cylinder.");
    return false;
  }
  if (const std::string why = morePartsThanOne(ids); !why.empty()) {
    refuse(*this, why);
    return false;
  }
  record->setPartIds(ids);
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(404), 3);
  record->addStep(1, new kvCAE::BCEntry(getTimeByStep(1), std::vector<bool>(3, true),
                                        {static_cast<double>(NumberOfParticles.get_value()), VolumeFraction.get_value(),
                                         static_cast<double>(MaxNumberOfAttempts.get_value())},
                                        kvGph::LoadStepValueType(1)));
  return true;
}

void MdDCPourParticles::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "MdDCPourParticles");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const char* cls = "MdDCPourParticles ";  // the stored failure texts carry the blank
    Fem::leaf::write(*group, cls, "NumOfParticles", static_cast<long>(NumberOfParticles.get_value()));
    Fem::leaf::write(*group, cls, "VolumeFraction", VolumeFraction.get_value());
    Fem::leaf::write(*group, cls, "MaxNumAttempts", static_cast<long>(MaxNumberOfAttempts.get_value()));
  }
  FemConditionBase::save(writer, own);
}

void MdDCPourParticles::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    InternalChange reading(*this);
    Importer::resumeAttribute(group, "NumOfParticles", NumberOfParticles, false);
    Fem::resumeNumber(group, "VolumeFraction", VolumeFraction, Label.get_value());
    Importer::resumeAttribute(group, "MaxNumAttempts", MaxNumberOfAttempts, false);
  }
  FemConditionBase::resume(reader, path);
}

void MdDCPourParticles::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdDCPourParticles*>(&other)) {
    NumberOfParticles = o->NumberOfParticles;
    VolumeFraction = o->VolumeFraction;
    MaxNumberOfAttempts = o->MaxNumberOfAttempts;
  }
  FemConditionBase::deepCopy(other);
}

}  // namespace Md
