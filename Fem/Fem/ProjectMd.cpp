/*
 * Holds the settings of a molecular-dynamics project for LAMMPS, translates them into the codes
 * and records of the case model, and saves and restores them with the project. Slots point at the
 * geometry group, mesh group, study and solution; they do not keep these objects alive, so a
 * handler on the project's remove signal clears them. A changed setting passes through on_changed,
 * which marks the solved solution obsolete by way of setSpecificObjectState. While a file is read,
 * mRestoring holds these reactions back. Reading takes two steps: resume fills the settings,
 * objects and slots, then ExecuteAfterResume refreshes the objects. Work done elsewhere is reached
 * through the callbacks of MdKeyObjectHooks and through Geom::HostServices.
 */
#include "ProjectMd.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include <json/json.h>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "Fem/FemUtilities.h"
#include "Fem/MdConditionBases.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdKeyObjectHooks.h"
#include "Fem/MdMeshGroup.h"
#include "Fem/MdMeshGroupHelper.h"
#include "Fem/MdSolution.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Md::ProjectMd, Obj::Project)

namespace Md {

// One set of callbacks serves every project and is built at the first call. A callback may still
// be empty, so the callers here test it before they use it.
MdKeyObjectHooks& MdKeyObjectHooks::instance() {
  static MdKeyObjectHooks hooks;
  return hooks;
}

// The position in each of these tables is the value that the property holds and the project file
// stores. Inserting or reordering entries would change the meaning of saved projects and of the
// index arithmetic in the getters; the closing nullptr ends the list.
const char* ProjectMd::DimensionEnums[] = {"Cartesian 2D", "Cartesian 3D", nullptr};
const char* ProjectMd::UnitsEnums[] = {"LJ", "Real", "Metal", "SI", "CGS", "Electron", "Micro", "Nano", nullptr};
const char* ProjectMd::LmpBoundaryEnums[] = {"Periodic",
                                             "Fixed",
                                             "Shrink-wrapped",
                                             "Shrink-wrapped with A Minimum Value",
                                             "Fixed and Shrink-wrapped",
                                             "Fixed and Shrink-wrapped with A Minimum Value",
                                             nullptr};
// Runs parallel to atomStyleCodes: both have 18 entries, and a new style needs its code at the
// same position there.
const char* ProjectMd::AtomStyleEnums[] = {"Amoeba",   "Angle",     "Atomic",    "Body",       "Bond",
                                           "Charge",   "Dielectric", "Dipole",   "Electron",   "Ellipsoid",
                                           "Full",     "Line",      "Molecular", "Peridynamics", "Sphere",
                                           "Spin",     "Wavepacket", "Hybrid",   nullptr};
const char* ProjectMd::AtomModifyEnums[] = {"ID", "Map", "First", "Sort", nullptr};
const char* ProjectMd::AtomModifyMapEnums[] = {"Yes", "Array", "Hash", nullptr};

namespace {

/// The case model's atom-style value of each "Atom Style" choice.
constexpr int atomStyleCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 16, 18, 21, 23, 27, 28};
// These two are values of atomStyleCodes, not indexes of the choice: "Bond" is index 4 with code
// 5, "Peridynamics" is index 13 with code 18. Compare them with getAtomStyle(), not with
// AtomStyle.get_value().
constexpr int BondStyle = 5;
constexpr int PeridynamicStyle = 18;

// The text goes in as an argument of "%s", so a percent sign in a project name is printed as it
// stands.
void warn(const std::string& text) {
  Viraz::MsgConsoleSingleton::Instance().Warning("%s", ("Warning: " + text + "\n").c_str());
}

/// Makes `path` a folder of mode 0700 unless it is one; refuses a link or a non-folder.
bool makePrivateFolder(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself where stat would follow it, so a link to a folder fails the
  // S_ISDIR test.
  if (lstat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  // Only a missing path leads on to mkdir; another error, such as a parent that may not be
  // searched, ends here.
  if (errno != ENOENT) return false;
  // EEXIST means that something appeared at the path after the first lstat. The second lstat then
  // decides whether it is a real folder.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// setSpecificObjectState changes only objects in one of these two states, so an object in another
// state keeps it.
bool isValidState(const Obj::ProjectObject* object) {
  return object->getObjectState() == Interface::Valid || object->getObjectState() == Interface::UpToDate;
}

}  // namespace

ProjectMd::ProjectMd() { initializeClass(); }

// The name is set without a label event and before initializeClass connects the signal handlers.
ProjectMd::ProjectMd(const std::string& name) {
  setInternalName(name);
  setLabelNoEvent(name);
  initializeClass();
}

// Runs while the project's own members still exist, since a destructor's body comes before the
// destruction of the members.
ProjectMd::~ProjectMd() { Fem::FemUtilities::forgetCaseOf(*this); }

// Common to both constructors. The slots become null before the handlers that read them are
// connected, and the defaults are set without events, so that building a project does not count as
// editing it.
void ProjectMd::initializeClass() {
  mDocTag = kvCAE::DOC_MD;
  mVersion = 1;
  mGeometryGroup = mSecond = mMeshGroup = mStudy = mSolution = nullptr;
  ClassLabel.set_value_no_event("Md::ProjectMd");
  for (Obj::Property* property : deckProperties()) property->set_container(this);
  // A slot left pointing at a removed object would be read by every check, save and solve after
  // it; a study whose settings go forgets them.
  mKeyObjectRemoved = signal_remove_object.connect([this](const Obj::ProjectObject& removed) {
    // The results borrow the display mesh of a mesh group, which goes with the group.
    if (const auto* group = dynamic_cast<const MdMeshGroup*>(&removed); group && group->getHelper())
      group->getHelper()->releaseDisplayMeshOfResults();
    // Must be noted before the loop below, which sets the slot to null; afterwards the removed
    // object could no longer be recognised as the mesh group.
    const bool meshGroupRemoved = mMeshGroup && mMeshGroup == &removed;
    for (Obj::ProjectObject** slot : {&mGeometryGroup, &mSecond, &mMeshGroup, &mStudy, &mSolution})
      if (*slot == &removed) *slot = nullptr;
    // The study being removed is left out: it needs no release from itself. The mesh groups below
    // are treated the same way.
    for (Obj::ProjectObject* object : get_objects_of_type(MdStudy::getClassTypeId()))
      if (auto* study = dynamic_cast<MdStudy*>(object); study && study != &removed) study->releaseObject(removed);
    for (Obj::ProjectObject* object : get_objects_of_type(MdMeshGroup::getClassTypeId()))
      if (auto* group = dynamic_cast<MdMeshGroup*>(object); group && group != &removed) group->releaseObject(removed);
    // A solved run's results borrow the mesh group's display mesh and took its parts' particles:
    // without the group they are out of date, as after a change of its meshes (a run under way
    // included).
    if (meshGroupRemoved) setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  });
  // Switching an object's suppression on or off is passed to every study except the object itself,
  // so that the studies can follow the part.
  mSuppressionChanged = signal_change_object.connect([this](const Obj::ProjectObject& object,
                                                            const Obj::Property& property) {
    // The address identifies the property as this very object's Suppressed. During a restore the
    // change is only the stored value coming back, and the studies must not react to it.
    if (&property != &object.Suppressed || mRestoring) return;
    for (Obj::ProjectObject* study : get_objects_of_type(MdStudy::getClassTypeId()))
      if (auto* s = dynamic_cast<MdStudy*>(study); s && s != &object) s->followPart(object);
  });

  // The choices are set before the value, because the value is an index into them. The defaults
  // that follow are "Cartesian 3D" (1), "LJ" (0), "Atomic" (2) and "Periodic" (0) on each axis.
  Dimension.set_enums(DimensionEnums);
  Dimension.set_value_no_event(1);
  Units.set_enums(UnitsEnums);
  Units.set_value_no_event(0);
  // "Atomic": every LAMMPS build has it, and it is what a plain lattice of atoms needs.
  AtomStyle.set_enums(AtomStyleEnums);
  AtomStyle.set_value_no_event(2);
  for (Obj::PropertyEnumType* boundary : {&GlobalBoundaryX, &GlobalBoundaryY, &GlobalBoundaryZ}) {
    boundary->set_enums(LmpBoundaryEnums);
    boundary->set_value_no_event(0);
  }
  AtomModify.set_enums(AtomModifyEnums);
  AtomModify.set_value_no_event(0);
  MapType.set_enums(AtomModifyMapEnums);
  MapType.set_value_no_event(0);
  SortFrequency.set_value_no_event(1);
  BinSize.set_value_no_event(1.0);
  PairwiseReaction.set_value_no_event(true);
  BondedReaction.set_value_no_event(true);
  for (Obj::PropertyBoolean* bond : {&AmberBonds, &CharmmBonds, &DreidingBonds, &FeneBonds, &LJBonds,
                                     &CoulombBonds, &AngleBonds, &DihedralBonds, &OneFiveBonds})
    bond->set_value_no_event(false);
  // These weights reach the case only while their switch, LJBonds or CoulombBonds, is on; see
  // getSpecialBonds.
  LJWeights.set_value_no_event(0.0, 0.0, 0.0);
  CoulombWeights.set_value_no_event(0.0, 0.0, 0.0);

  const char* group = "Definition";
  KV_ADD_PROPERTY(Dimension, "Dimension", group, Obj::Prop_None, "Dimension of the simulation domain");
  // Prop_NoRecompute does not exempt a setting from on_changed: Units, AtomStyle, AtomModify and
  // MapType are also in deckProperties and make a solved solution obsolete.
  KV_ADD_PROPERTY(Units, "Units", group, Obj::Prop_NoRecompute, "Select simulation units type");
  KV_ADD_PROPERTY(GlobalBoundaryX, "Global Boundary X", group, Obj::Prop_None, "Choose global boundary type on X axis");
  KV_ADD_PROPERTY(GlobalBoundaryY, "Global Boundary Y", group, Obj::Prop_None, "Choose global boundary type on Y axis");
  KV_ADD_PROPERTY(GlobalBoundaryZ, "Global Boundary Z", group, Obj::Prop_None, "Choose global boundary type on Z axis");
  KV_ADD_PROPERTY(AtomStyle, "Atom Style", group, Obj::Prop_NoRecompute, "Select simulation atom style");
  KV_ADD_PROPERTY(AmberBonds, "Amber Bonds", group, Obj::Prop_None, "Amber force field");
  KV_ADD_PROPERTY(CharmmBonds, "Charmm Bonds", group, Obj::Prop_None, "Charmm force field");
  KV_ADD_PROPERTY(DreidingBonds, "Dreiding Bonds", group, Obj::Prop_None, "Dreiding force field");
  KV_ADD_PROPERTY(FeneBonds, "Fene Bonds", group, Obj::Prop_None, "Fene force field");
  KV_ADD_PROPERTY(LJBonds, "L-J Bonds", group, Obj::Prop_None, "Lennard-Jones force field");
  KV_ADD_PROPERTY(LJWeights, "L-J Weights", group, Obj::Prop_None, "Weights for Lennard-Jones force field");
  KV_ADD_PROPERTY(CoulombBonds, "Coulomb Bonds", group, Obj::Prop_None, "Coulomb force field");
  KV_ADD_PROPERTY(CoulombWeights, "Coulomb Weights", group, Obj::Prop_None, "Weights for Lennard-Jones force field");
  KV_ADD_PROPERTY(AngleBonds, "Angle Bonds", group, Obj::Prop_None, "Angle force field");
  KV_ADD_PROPERTY(DihedralBonds, "Dihedral Bonds", group, Obj::Prop_None, "Dihedral force field");
  KV_ADD_PROPERTY(OneFiveBonds, "One/Five Bonds", group, Obj::Prop_None,
                  "enable calculation and storage of a list of 1-5 neighbors in the molecular topology for each atom.");
  KV_ADD_PROPERTY(AtomModify, "Atom Modify", group, Obj::Prop_NoRecompute, "Select simulation atom modify type");
  KV_ADD_PROPERTY(MapType, "Map Type", group, Obj::Prop_NoRecompute, "Select simulation atom modify map type");
  KV_ADD_PROPERTY(SortFrequency, "Sort Frequency", group, Obj::Prop_None,
                  "Sort atoms spatially every this many time steps");
  KV_ADD_PROPERTY(BinSize, "Bin Size", group, Obj::Prop_None, "Bin size for spatial sorting (distance units)");
  // The apostrophe is U+2019 in UTF-8, as every other text of the model.
  KV_ADD_PROPERTY(PairwiseReaction, "Pairwise Reaction", group, Obj::Prop_None,
                  "Turns Newton\xE2\x80\x99"
                  "s third law on or off for pairwise interactions");
  KV_ADD_PROPERTY(BondedReaction, "Bonded Reaction", group, Obj::Prop_None,
                  "Turns Newton\xE2\x80\x99"
                  "s third law on or off for bonded interactions");
  // Comes last because it works from the defaults above. With "Atomic" the atom-modify and bond
  // settings all start hidden, while the dimension, units, boundaries, atom style and the two
  // reaction switches are not touched.
  updatePropertyVisibility();
}

// The settings that go into the LAMMPS input. initializeClass makes the project the container of
// each one, and on_changed searches the same list to decide whether a change outdates the
// solution, so a new setting of this kind belongs here as well as in save and resume.
std::vector<Obj::Property*> ProjectMd::deckProperties() {
  return {&Dimension,      &Units,          &AtomStyle,     &GlobalBoundaryX, &GlobalBoundaryY, &GlobalBoundaryZ,
          &AtomModify,     &MapType,        &SortFrequency, &BinSize,         &PairwiseReaction, &BondedReaction,
          &AmberBonds,     &CharmmBonds,    &DreidingBonds, &FeneBonds,       &LJBonds,          &LJWeights,
          &CoulombBonds,   &CoulombWeights, &AngleBonds,    &DihedralBonds,   &OneFiveBonds};
}

// --- queries ---------------------------------------------------------------------------------

int ProjectMd::getDimensionType() const {
  // Turns the choice into the number of space dimensions: index 0 gives 2, index 1 gives 3, and an
  // index outside the table gives 0.
  const long index = Dimension.get_value();
  return index == 0 ? 2 : index == 1 ? 3 : 0;
}

// The case model counts the units from 1: "LJ" (index 0) gives 1, "Metal" (index 2) gives 3,
// "Nano" (index 7) gives 8. 0 means no valid choice.
int ProjectMd::getUnits() const {
  const long index = Units.get_value();
  return index >= 0 && index <= 7 ? static_cast<int>(index) + 1 : 0;
}

// The codes have gaps, so they come from the table instead of adding 1: "Dipole" (index 7) gives
// 8, but "Electron" (index 8) gives 11. The range check keeps the lookup inside the 18 entries.
int ProjectMd::getAtomStyle() const {
  const long index = AtomStyle.get_value();
  return index >= 0 && index <= 17 ? atomStyleCodes[index] : 0;
}

// The axis is 0, 1 or 2 for X, Y or Z. The result counts from 1, so "Periodic" gives 1 and
// "Shrink-wrapped" gives 3; another axis or an index outside the table gives 0.
int ProjectMd::getGlobalBoundaryType(int axis) const {
  const Obj::PropertyEnumType* boundary = axis == 0   ? &GlobalBoundaryX
                                          : axis == 1 ? &GlobalBoundaryY
                                          : axis == 2 ? &GlobalBoundaryZ
                                                      : nullptr;
  if (!boundary) return 0;
  const long index = boundary->get_value();
  return index >= 0 && index <= 5 ? static_cast<int>(index) + 1 : 0;
}

// Fills only the fields that belong to the chosen mode and leaves the rest as the caller set them.
// The mode is the choice's index plus 1, so "Map" gives 2 and "Sort" gives 4; with an index
// outside the table the record stays untouched.
void ProjectMd::getAtomModifyData(kvCAE::MdAtomModify* record) const {
  if (!record) return;
  switch (AtomModify.get_value()) {
    case 0: record->mode = 1; break;
    case 1: {
      record->mode = 2;
      const long map = MapType.get_value();
      // "Yes", "Array" and "Hash" give 1, 2 and 3; for another value the caller's mapKind stays.
      if (map >= 0 && map <= 2) record->mapKind = static_cast<int>(map) + 1;
      break;
    }
    case 2:
      record->mode = 3;
      record->firstGroup = "unknown";
      break;
    case 3:
      record->mode = 4;
      record->sortFrequency = static_cast<unsigned>(static_cast<std::int32_t>(SortFrequency.get_value()));
      record->sortBinSize = BinSize.get_value();
      break;
    default: break;
  }
}

// The switches are copied in every case, but the weights only when their switch is on; otherwise
// the record keeps the weights it came with.
void ProjectMd::getSpecialBonds(kvCAE::MdSpecialBonds& record) const {
  record.amber = AmberBonds.get_value();
  record.charmm = CharmmBonds.get_value();
  record.dreiding = DreidingBonds.get_value();
  record.fene = FeneBonds.get_value();
  record.customLj = LJBonds.get_value();
  record.customCoul = CoulombBonds.get_value();
  record.angle = AngleBonds.get_value();
  record.dihedral = DihedralBonds.get_value();
  record.oneFive = OneFiveBonds.get_value();
  if (LJBonds.get_value()) {
    const auto& w = LJWeights.get_value();
    record.lj = {w.x, w.y, w.z};
  }
  if (CoulombBonds.get_value()) {
    const auto& w = CoulombWeights.get_value();
    record.coul = {w.x, w.y, w.z};
  }
}

// The slot holds a plain project object, and the cast gives null both for an empty slot and for an
// object of another class. Callers must test the result.
MdGeometryGroup* ProjectMd::getMdGeometryGroup() const { return dynamic_cast<MdGeometryGroup*>(mGeometryGroup); }

MdStudy* ProjectMd::getMdStudy() const { return dynamic_cast<MdStudy*>(mStudy); }

// Without a geometry group the list is empty, the same answer as for a group that has no
// unsuppressed part.
std::vector<unsigned int> ProjectMd::getUnsuppressedPartIds() const {
  MdGeometryGroup* group = getMdGeometryGroup();
  return group ? group->getUnsuppressedPartIds() : std::vector<unsigned int>();
}

// 0.0 also stands for a project without a study, so a caller cannot tell that case from a
// temperature of zero.
double ProjectMd::getInitialTemperatureValue() const {
  MdStudy* study = getMdStudy();
  return study ? study->getInitialTemperatureValue() : 0.0;
}

bool ProjectMd::hasICObject(kvCAE::BCType type) const {
  MdStudy* study = getMdStudy();
  return study && study->hasICObject(type);
}

// 0 means that there is no mesh group; resume likewise reads an id of 0 as no object.
unsigned int ProjectMd::getMeshGrpId() const { return mMeshGroup ? mMeshGroup->getObjectId() : 0; }

bool ProjectMd::exportSTLFile(const QString& path, const std::vector<unsigned int>& partIds, const QString& text) {
  MdGeometryGroup* group = getMdGeometryGroup();
  return group && group->exportSTLFile(path, partIds, text);
}

// --- key objects -----------------------------------------------------------------------------

bool ProjectMd::isOfClass(const Obj::ProjectObject* object, const char* className) {
  if (!object) return false;
  // The class is looked up by its registered name. An unknown name gives a bad type and counts as
  // no match, and a derived class matches its base.
  const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name(className);
  return !type.is_bad() && object->getTypeId().is_inherited_from(type);
}

void ProjectMd::setKeyObjects(Obj::ProjectObject* geometryGroup, Obj::ProjectObject* second,
                              Obj::ProjectObject* meshGroup, Obj::ProjectObject* study, Obj::ProjectObject* solution) {
  // Takes over all five slots or none: without a geometry group, study or solution the old ones
  // stay. The second object and the mesh group may be null.
  if (!geometryGroup || !study || !solution) return;
  mGeometryGroup = geometryGroup;
  mSecond = second;
  mMeshGroup = meshGroup;
  mStudy = study;
  mSolution = solution;
}

// Replaces a single slot and accepts null. mSecond has no group type here, so it is set through
// setKeyObjects alone; other group types are ignored.
void ProjectMd::setKeyObject(Obj::KvObjectGroupType group, Obj::ProjectObject* object) {
  switch (group) {
    case Obj::GeometryGroupType: mGeometryGroup = object; break;
    case Obj::MeshGroupType: mMeshGroup = object; break;
    case Obj::StudyGroupType: mStudy = object; break;
    case Obj::SolutionGroupType: mSolution = object; break;
    default: break;
  }
}

// --- model hooks -----------------------------------------------------------------------------

void ProjectMd::updatePropertyVisibility() {
  // Everything conditional is hidden first and then shown by the current choices, so nothing stays
  // visible from an earlier atom style.
  for (Obj::Property* property : std::initializer_list<Obj::Property*>{
           &AtomModify, &MapType, &SortFrequency, &BinSize, &AmberBonds, &CharmmBonds, &DreidingBonds, &FeneBonds,
           &LJBonds, &LJWeights, &CoulombBonds, &CoulombWeights, &AngleBonds, &DihedralBonds, &OneFiveBonds})
    property->setStatus(Obj::Property::Hidden, true);
  auto show = [](std::initializer_list<Obj::Property*> list) {
    for (Obj::Property* property : list) property->setStatus(Obj::Property::Hidden, false);
  };
  const int style = getAtomStyle();
  if (style == PeridynamicStyle) {
    show({&AtomModify});
    // Asks getAtomModifyData for the mode instead of testing the index again, so the panel and the
    // case follow the same mapping: "Map" (2) shows the map type, "Sort" (4) shows the frequency
    // and bin size.
    kvCAE::MdAtomModify record;
    record.mapKind = 0;
    getAtomModifyData(&record);
    if (record.mode == 2) show({&MapType});
    if (record.mode == 4) show({&SortFrequency, &BinSize});
  } else if (style == BondStyle) {
    show({&AmberBonds, &CharmmBonds, &DreidingBonds, &FeneBonds, &LJBonds});
    // The weights appear with their switch, which is also when getSpecialBonds hands them over.
    if (LJBonds.get_value()) show({&LJWeights});
    show({&CoulombBonds});
    if (CoulombBonds.get_value()) show({&CoulombWeights});
    show({&AngleBonds, &DihedralBonds, &OneFiveBonds});
  }
}

void ProjectMd::on_changed(const Obj::Property* property) {
  // The settings that updatePropertyVisibility reads. A further condition there needs its property
  // here, or the panel would keep its old rows after an edit.
  const bool visibility = property == &AtomStyle || property == &AtomModify || property == &LJBonds ||
                          property == &CoulombBonds;
  if (visibility) updatePropertyVisibility();
  // Every one of these settings goes into the LAMMPS input: a solved solution is out of date.
  std::vector<Obj::Property*> deck = deckProperties();
  // While a file is being read the values are only coming back, so neither the dirty flag nor the
  // solution's state may change.
  if (!mRestoring && std::find(deck.begin(), deck.end(), property) != deck.end()) {
    setDirty(true);
    setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  }
  // Follows updatePropertyVisibility so that the reload shows the new Hidden flags.
  if (visibility) Geom::HostServices::instance().reloadProjectProperties(*this);
  // The study's times are in the time unit of the units style: they take its unit.
  if (property == &Units) {
    // A project may have no study, and a study may have no settings yet; both are skipped. The
    // argument is false during a restore.
    if (MdStudy* study = getMdStudy())
      if (MdStudySettings* settings = study->getSettings()) settings->refreshProperties(!mRestoring);
    updateConditionTimeUnits();
  }
  Obj::Project::on_changed(property);
}

// Runs after a change of Units, and again from ExecuteAfterResume when all stored objects are
// back. Objects that are no MdDC are passed over.
void ProjectMd::updateConditionTimeUnits() {
  for (Obj::ProjectObject* object : get_objects())
    if (auto* condition = dynamic_cast<MdDC*>(object)) condition->updateTimeUnit();
}

void ProjectMd::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // The step tables' times are the study's end times, which LAMMPS takes as they stand in the
  // time unit of the units style: the tables' conversion to the display system leaves them.
  struct Kept {
    // What is needed to put one time column back after the conversion: its table, its place, its
    // values and the unit they had before the switch.
    kvGph::EditorCoreTable* table;
    int column;
    std::vector<double> times;
    kvUnit::UnitType unit;
  };
  std::vector<Kept> kept;
  for (Obj::ProjectObject* object : get_objects()) {
    auto* condition = dynamic_cast<MdDC*>(object);
    // A negative column means that the object is no condition or has no time column; it is then
    // skipped, as is a condition without a table.
    const int column = condition ? condition->timeColumn() : -1;
    kvGph::EditorCoreData* data = column < 0 ? nullptr : condition->getCoreTableData();
    kvGph::EditorCoreTable* table = data ? data->getTable() : nullptr;
    if (!table) continue;
    // The values and their unit must be copied before the base call below, which has the objects
    // re-express their values.
    kept.push_back({table, column, data->getValuesByColumn(column), table->getUnitByColumn(unsigned(column))});
  }
  // The objects re-express their values in the new units: the parts keep their shapes.
  mConvertingUnits = true;
  // Clears the flag on every way out, also when the base call throws. A flag left on would keep
  // setSpecificObjectState from marking the meshes out of date after later edits.
  struct Converted {
    bool& flag;
    ~Converted() { flag = false; }
  } converted{mConvertingUnits};
  Obj::Project::onUnitsChanged(units);
  // Only after the base has converted the objects; done earlier, the restored times would be
  // converted again.
  for (const Kept& k : kept) k.table->convertColumn(k.column, k.times, k.unit, true);
}

// Passes a state to the mesh group, the solution or both. A mesh group state also goes on to the
// solution, because the results rest on the meshes; a solution state leaves the meshes alone. For
// other groups only the input check runs.
void ProjectMd::setSpecificObjectState(Obj::KvObjectGroupType group, Interface::eKVObjectState state) {
  // The check comes before any state is written, so it cannot overwrite the state that this call
  // sets.
  if (!mRestoring) check_input();
  // A LAMMPS or mesher run under way is of the model before the change, whatever state the
  // solution and the mesh group show now.
  if (state == Interface::Obsolete && (group == Obj::MeshGroupType || group == Obj::SolutionGroupType)) {
    // Stands before the isValidState tests on purpose: a run under way must hear of the change
    // even when the solution or mesh group is in another state.
    if (auto* solution = dynamic_cast<MdSolution*>(mSolution)) solution->noteModelChanged();
    if (auto* meshes = dynamic_cast<MdMeshGroup*>(mMeshGroup); meshes && group == Obj::MeshGroupType)
      meshes->noteModelChanged();
  }
  // A project without a solution (removed) still has meshes that go out of date.
  if (group == Obj::MeshGroupType && mMeshGroup && isValidState(mMeshGroup)) {
    // The meshes stay out of date through later checks, until a run meshes the parts again. A
    // unit switch re-expresses the parts: the mesh group judges for itself whether its meshes
    // stand.
    if (auto* meshes = dynamic_cast<MdMeshGroup*>(mMeshGroup);
        meshes && state == Interface::Obsolete && !mConvertingUnits && !mRestoring)
      meshes->markOutOfDate();
    else
      mMeshGroup->setObjectState(state);
  }
  // A project without a mesh group (atoms made from lattice regions) still has a solution that
  // goes out of date.
  if (!mSolution) return;
  if (group != Obj::MeshGroupType && group != Obj::SolutionGroupType) return;
  // A solution that is neither valid nor up to date keeps its state, and the solved-state callback
  // is not called for it.
  if (!isValidState(mSolution)) return;
  mSolution->setObjectState(state);
  if (MdKeyObjectHooks::instance().setSolvedState) MdKeyObjectHooks::instance().setSolvedState(*mSolution, 2);
}

// Lets each key object that is present check itself. The results are not gathered: the return
// value is 0 whatever the objects find.
int ProjectMd::check_input() {
  for (Obj::ProjectObject* object : {mGeometryGroup, mMeshGroup, mStudy, mSolution}) {
    if (object) object->check_input();
  }
  return 0;
}

// Takes the messages "Solved" and "Meshed" and ignores others. After a solve the solution is shown
// only when it is the sole selection, so a user busy with another object is not interrupted.
void ProjectMd::update(const std::string& message) {
  if (message == "Solved") {
    if (mSolution && Geom::HostServices::instance().isSoleSelection(*mSolution))
      Geom::HostServices::instance().showViewFeeder(*mSolution);
  } else if (message == "Meshed") {
    if (mMeshGroup && MdKeyObjectHooks::instance().updateAfterMesh)
      MdKeyObjectHooks::instance().updateAfterMesh(*mMeshGroup);
  }
}

bool ProjectMd::collect_frontend_data() {
  auto& hooks = MdKeyObjectHooks::instance();
  // The callback's own result is returned. Without a callback no case can be collected, so the
  // call reports an error and returns false.
  if (hooks.collectCase) return hooks.collectCase(*this);
  Viraz::MsgConsoleSingleton::Instance().Error("Error: the molecular-dynamics case collection is not available.\n");
  return false;
}

void ProjectMd::updateObjectsByProjectProp() {
  // Refreshes down the chain from geometry group to study to solution and stops at the first empty
  // slot: without a study, the solution is not refreshed either.
  if (!mGeometryGroup) return;
  mGeometryGroup->refreshProperties(false);
  if (!mStudy) return;
  mStudy->refreshProperties(false);
  if (MdStudy* study = getMdStudy()) {
    for (Obj::ProjectObject* member : study->Member.get_values()) {
      if (!member) continue;
      member->refreshProperties(false);
      if (auto* settings = dynamic_cast<MdStudySettings*>(member)) settings->refreshWorksheet();
    }
  }
  if (!mSolution) return;
  mSolution->refreshProperties(false);
  // The solution is held as a plain project object, so its members are found by property name.
  // Without a "Member" property of this type the loop is skipped.
  if (auto* members = dynamic_cast<Obj::PropertyCoupleArray*>(mSolution->get_property_by_name("Member"))) {
    for (Obj::ProjectObject* member : members->get_values())
      if (member) member->refreshProperties(false);
  }
}

// --- folders ---------------------------------------------------------------------------------

QString ProjectMd::getProjectFolder() const {
  // Empty while there is no application or it has no folder. Otherwise a project with id 3 in
  // "/work/a" gets "/work/a/proj3".
  const std::string folder =
      Obj::Application::_pcSingleton ? Obj::Application::_pcSingleton->getApplicationFolder() : std::string();
  if (folder.empty()) return QString();
  // One substitution of both: a folder whose name holds "%1" would take the project id there.
  return QStringLiteral("%1/proj%2").arg(QString::fromStdString(folder), QString::number(getProjectId()));
}

// Sets the folder of the application, which all its projects share; the project's own folder then
// follows from it by id.
void ProjectMd::setProjectFolder(const QString& folder) {
  if (Obj::Application::_pcSingleton) Obj::Application::_pcSingleton->setApplicationFolder(folder.toStdString());
}

// Returns the project's own folder once it exists on disk, or an empty string when there is no
// folder or it cannot be made. Calling it can save the project to a temporary file.
QString ProjectMd::CreateProjectDirectoryIfNeed() const {
  QString folder = getProjectFolder();
  if (folder.isEmpty()) {
    // Saved once to a temporary project file, the project has a folder; the files of a run go
    // into its own "proj<id>" folder there, where the readers look for them.
    Geom::HostServices::instance().saveToTemporaryFile();
    folder = getProjectFolder();
    if (folder.isEmpty()) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot update project directory %s!\n", "");
      return QString();
    }
  }
  const std::string application = Obj::Application::_pcSingleton->getApplicationFolder();
  const std::string own = folder.toStdString();
  // The application folder has to come first, since mkdir makes one level only and the project's
  // folder lies inside it.
  if (!makePrivateFolder(application) || !makePrivateFolder(own)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot create project directory %s!\n", own.c_str());
    return QString();
  }
  return folder;
}

// --- the project file ------------------------------------------------------------------------

void ProjectMd::save(Hdf5FileWriter& writer, const std::string& path) {
  // Each project writes into a group named after its id, so several projects can share one file. A
  // failed attribute throws and ends the save.
  const std::string own = Obj::persist::childPath(path, "Proj", getProjectId());
  {
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
  }
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The third argument replaces the attribute's name in the error text, as for
    // "GlobalBoundaryX", which is reported as "BoundaryX".
    auto write = [&](const char* name, const auto& value, const char* reported = nullptr) {
      Obj::persist::writeAttributeOrThrow(*group, name, value,
                                          std::string("Unable to write ProjectMd::") + (reported ? reported : name) +
                                              ".");
    };
    // Switches are stored as a char of 0 or 1.
    auto flag = [](const Obj::PropertyBoolean& on) { return static_cast<char>(on.get_value() ? 1 : 0); };
    write("ClassType", std::string(getTypeId().get_name()));
    write("Dimension", Dimension.get_value());
    // The choices are stored as indexes, not as the case model's codes: "Metal" is written as 2
    // although getUnits gives 3. Attribute names such as "AtomModifyMap" for MapType must match
    // those that resume reads.
    write("Units", Units.get_value());
    write("GlobalBoundaryX", GlobalBoundaryX.get_value(), "BoundaryX");
    write("GlobalBoundaryY", GlobalBoundaryY.get_value(), "BoundaryY");
    write("GlobalBoundaryZ", GlobalBoundaryZ.get_value(), "BoundaryZ");
    write("AtomStyle", AtomStyle.get_value());
    write("AtomModify", AtomModify.get_value());
    write("AtomModifyMap", MapType.get_value());
    write("AtomModifyNFreq", SortFrequency.get_value());
    write("AtomModifyBinSize", BinSize.get_value());
    write("AmberBonds", flag(AmberBonds));
    write("CharmmBonds", flag(CharmmBonds));
    write("DreidingBonds", flag(DreidingBonds));
    write("FeneBonds", flag(FeneBonds));
    write("LjBonds", flag(LJBonds));
    write("LjBondWeights", LJWeights.getStdVector());
    write("CoulBonds", flag(CoulombBonds));
    write("CoulBondWeights", CoulombWeights.getStdVector());
    write("AngleBonds", flag(AngleBonds));
    write("DihedralBonds", flag(DihedralBonds));
    write("OneFiveBonds", flag(OneFiveBonds));
    write("PairwiseReaction", flag(PairwiseReaction));
    write("BondedReaction", flag(BondedReaction));
    // mSecond has no attribute and is null again after a resume. An empty slot writes nothing,
    // which resume reads as id 0.
    const std::pair<const char*, Obj::ProjectObject*> keys[] = {
        {"IDGeomGrp", mGeometryGroup}, {"IDMeshGrp", mMeshGroup}, {"IDStudy", mStudy}, {"IDSolution", mSolution}};
    for (const auto& [name, object] : keys) {
      if (object) write(name, object->getObjectId());
    }
  }
  // The base writes "Version", "ID", "InternalName", "Label", and the key objects with every
  // other object that no group object saves nested, below the project's group.
  Obj::Project::save(writer, own);
}

void ProjectMd::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  (void)Importer::resumeUInt(group, "Version");
  const std::string& owner = getInternalName();
  Fem::resumeChoice(group, "Dimension", Dimension, owner);
  Fem::resumeChoice(group, "Units", Units, owner);
  Fem::resumeChoice(group, "GlobalBoundaryX", GlobalBoundaryX, owner);
  Fem::resumeChoice(group, "GlobalBoundaryY", GlobalBoundaryY, owner);
  Fem::resumeChoice(group, "GlobalBoundaryZ", GlobalBoundaryZ, owner);
  Fem::resumeChoice(group, "AtomStyle", AtomStyle, owner);
  Fem::resumeChoice(group, "AtomModify", AtomModify, owner);
  Fem::resumeChoice(group, "AtomModifyMap", MapType, owner);
  Importer::resumeAttribute(group, "AtomModifyNFreq", SortFrequency, false);
  // A file without this attribute leaves the bin size as it is, which is 1.0 in a new project.
  if (group->getAttribute("AtomModifyBinSize")) Fem::resumeNumber(group, "AtomModifyBinSize", BinSize, owner);
  Importer::resumeAttribute(group, "PairwiseReaction", PairwiseReaction, false);
  Importer::resumeAttribute(group, "BondedReaction", BondedReaction, false);
  Importer::resumeAttribute(group, "AmberBonds", AmberBonds, false);
  Importer::resumeAttribute(group, "CharmmBonds", CharmmBonds, false);
  Importer::resumeAttribute(group, "DreidingBonds", DreidingBonds, false);
  Importer::resumeAttribute(group, "FeneBonds", FeneBonds, false);
  Importer::resumeAttribute(group, "LjBonds", LJBonds, false);
  Fem::resumeNumbers(group, "LjBondWeights", LJWeights, owner);
  Importer::resumeAttribute(group, "CoulBonds", CoulombBonds, false);
  Fem::resumeNumbers(group, "CoulBondWeights", CoulombWeights, owner);
  Importer::resumeAttribute(group, "AngleBonds", AngleBonds, false);
  Importer::resumeAttribute(group, "DihedralBonds", DihedralBonds, false);
  Importer::resumeAttribute(group, "OneFiveBonds", OneFiveBonds, false);

  // Ties a stored id to the slot it fills and to the class the object must have. `required` only
  // decides whether a missing id is reported; the resume goes on either way.
  struct Slot {
    const char* attribute;
    const char* className;
    Obj::ProjectObject** slot;
    bool required;
    unsigned int id;
  };
  // A project without a mesh group is normal, so its missing id is passed over in silence. The
  // mesh group and solution are accepted as any project object, while the geometry group and study
  // must be of their own classes.
  Slot keySlots[] = {{"IDGeomGrp", "Md::MdGeometryGroup", &mGeometryGroup, true, 0},
                     {"IDMeshGrp", "Obj::ProjectObject", &mMeshGroup, false, 0},
                     {"IDStudy", "Md::MdStudy", &mStudy, true, 0},
                     {"IDSolution", "Obj::ProjectObject", &mSolution, true, 0}};
  for (Slot& slot : keySlots) {
    // The ids are read now, but the objects do not exist until the base has resumed them. Until
    // then the slots are null, so nothing reaches an object from before the resume.
    slot.id = Importer::resumeUInt(group, slot.attribute);
    *slot.slot = nullptr;
  }
  mSecond = nullptr;

  mRestoring = true;
  // Resets mRestoring when resume ends, also by an exception; otherwise later edits would no
  // longer mark the project dirty or the solution obsolete.
  struct ClearFlag {
    bool& flag;
    ~ClearFlag() { flag = false; }
  } clearFlag{mRestoring};
  // Every stored object comes back, whether or not the key ids are all there: a file that
  // lacks one id still holds the objects, and the next save keeps them.
  Obj::Project::resume(reader, path);
  for (Slot& slot : keySlots) {
    if (slot.id == 0) {
      if (slot.required)
        warn("The molecular-dynamics project '" + owner + "' names no object for \"" + slot.attribute + "\".");
      continue;
    }
    // The lookup works only after the base resume. An id without an object, or with one of the
    // wrong class, leaves the slot null and gives a warning, and the rest of the project still
    // opens.
    Obj::ProjectObject* object = get_object(slot.id);
    if (!object) {
      warn("The molecular-dynamics project '" + owner + "' names the object " + std::to_string(slot.id) + " for \"" +
           slot.attribute + "\", which the file does not hold.");
    } else if (!isOfClass(object, slot.className)) {
      warn("The molecular-dynamics project '" + owner + "' names the object " + std::to_string(slot.id) + " for \"" +
           slot.attribute + "\", which is no " + slot.className + ".");
    } else {
      *slot.slot = object;
    }
  }
}

void ProjectMd::ExecuteAfterResume() {
  // Touched, as after an edit, without the reaction of an edit: the stored states stay.
  AtomStyle.setStatus(Obj::Property::Touched, true);
  // The key objects finish their own resume first; only then are all objects refreshed and the
  // conditions given the time unit of the restored units style.
  const std::vector<Obj::ProjectObject*> keys = {mGeometryGroup, mSecond, mMeshGroup, mStudy, mSolution};
  for (Obj::ProjectObject* object : keys) {
    if (object) object->ExecuteAfterResume();
  }
  for (Obj::ProjectObject* object : get_objects()) object->refreshProperties(false);
  updateConditionTimeUnits();
  finishReading();
}

void ProjectMd::save_jsonDB(Json::Value& value) {
  value["tag"] = "FEM";
  value["obj_id"] = getProjectId();
  value["name"] = getProjectName();
  // The choice's index is written, so "Cartesian 3D" appears as 1, not 3. max keeps a negative
  // index from wrapping in the unsigned cast, where -1 would become 4294967295.
  value["dimension"] = static_cast<Json::UInt>(std::max(0L, Dimension.get_value()));
  value["atom_style"] = static_cast<Json::UInt>(std::max(0L, AtomStyle.get_value()));
  const std::vector<Obj::ProjectObject*> objects = get_objects_of_type(Obj::ProjectObject::getClassTypeId());
  // Without objects the "objects" key is left out instead of being written as an empty array.
  if (objects.empty()) return;
  Json::Value list(Json::arrayValue);
  for (Obj::ProjectObject* object : objects) {
    // A fresh record for each object, so no field carries over from the one before. An object that
    // writes nothing still adds a null entry.
    Json::Value record;
    object->save_jsonDB(record);
    list.append(record);
  }
  value["objects"] = list;
}

}  // namespace Md
