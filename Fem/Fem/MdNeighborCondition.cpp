/*
 * Turns a chosen neighbour-list keyword and its value into a checked record for the LAMMPS input.
 * The keyword steers the rest: getKeywordType numbers it from 1, valueProperty names the property
 * that goes with it, UpdatePropVisibility shows that property, check_input tests it and
 * getNCValues copies it into the record. Delay and Every are also checked against the other
 * conditions of the project, because LAMMPS ties the two settings together. A change of a value
 * marks the solution obsolete unless an internal change is under way.
 */
#include "Fem/MdNeighborCondition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include "ApplicationDPImporter.h"
#include "CAEIC.h"
#include "CAETools.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/MdConditionBases.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Value.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Md::MdNeighborCondition, Fem::FemConditionBase)

namespace Md {

using Importer = Obj::ApplicationDPImporter;

// The order is a contract: the index is what save stores, and the switches in valueProperty,
// check_input and getNCValues rely on it. A keyword added anywhere but at the end shifts the
// meaning of saved projects, and the limit of 12 in getKeywordType has to grow with the list.
const char* MdNeighborCondition::KeywordEnums[] = {"Delay", "Every",   "Check", "Once",           "Cluster",
                                                   "Include", "Exclude", "Page",  "One",            "Bin size",
                                                   "Collection/Type", "Collection/Interval", nullptr};

MdNeighborCondition::MdNeighborCondition() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &Keyword, &DelaySteps, &EverySteps, &CheckNeighbors, &BuildOnce, &CheckCluster, &IncludeGroup,
           &ExcludeGroup, &MaxNumAtoms, &BinSize, &NumCustomCollections})
    p->set_container(this);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  ScopingMethod.setStatus(Obj::Property::Hidden, true);
  Geometry.setStatus(Obj::Property::Hidden, true);
  Keyword.set_enums(KeywordEnums);
  // A delay of 1 and an Every of 1 agree with the multiple rule in check_input, as 1 % 1 is 0.
  DelaySteps.set_value_no_event(1);
  EverySteps.set_value_no_event(1);
  // LAMMPS's own default: one neighbour per atom overflows the list of any dense model.
  MaxNumAtoms.set_value_no_event(2000);
  BinSize.set_value_no_event(1.0);
  NumCustomCollections.set_value_no_event(1);
  KV_ADD_PROPERTY(Keyword, "Keyword", "Definition", Obj::Prop_None, "Define the keyword for the region");
  KV_ADD_PROPERTY(DelaySteps, "Delay Steps", "Definition", Obj::Prop_None,
                  "delay building neighbor lists until this many steps since last build");
  KV_ADD_PROPERTY(EverySteps, "Every Steps", "Definition", Obj::Prop_None,
                  "consider building neighbor lists every this many steps");
  KV_ADD_PROPERTY(CheckNeighbors, "Check Neighbors", "Definition", Obj::Prop_None,
                  "only build if at least one atom has moved half the skin distance or more");
  KV_ADD_PROPERTY(BuildOnce, "Build Once", "Definition", Obj::Prop_None,
                  "only build neighbor list once at start of run and never rebuild");
  KV_ADD_PROPERTY(CheckCluster, "Check Cluster", "Definition", Obj::Prop_None,
                  "check bond, angle, etc neighbor list for nearby clusters");
  KV_ADD_PROPERTY(IncludeGroup, "Include Group", "Definition", Obj::Prop_None,
                  "only build pair neighbor lists for atoms in this group");
  // Read-only, unlike the other values. The two keywords that show it, Exclude and Page, are both
  // refused by check_input.
  KV_ADD_PROPERTY(ExcludeGroup, "Exclude Group", "Definition", Obj::Prop_ReadOnly, "exclude atom groups");
  KV_ADD_PROPERTY(MaxNumAtoms, "Maximum Number of Atoms", "Definition", Obj::Prop_None,
                  "max number of neighbors of one atom");
  KV_ADD_PROPERTY(BinSize, "Bin Size", "Definition", Obj::Prop_None,
                  "bin size for neighbor list construction (distance units)");
  KV_ADD_PROPERTY(NumCustomCollections, "Number of Custom Collections", "Definition", Obj::Prop_None,
                  "number of custom collections");
  // Comes after the properties are set up, so that just the one belonging to the initial keyword
  // is left visible.
  UpdatePropVisibility();
}
MdNeighborCondition::~MdNeighborCondition() = default;

// Shifts the list index by one, which leaves 0 free to mean "no valid keyword". "One" has index 8
// and so type 9. Code that switches on Keyword directly counts from 0, code that switches on this
// result counts from 1.
int MdNeighborCondition::getKeywordType() const {
  const long index = Keyword.get_value();
  return index >= 0 && index < 12 ? static_cast<int>(index) + 1 : 0;
}

// The cases are list indices from 0, not the types of getKeywordType. The const_cast lets const
// code ask for the property while callers can still change its status.
Obj::Property* MdNeighborCondition::valueProperty() const {
  auto* self = const_cast<MdNeighborCondition*>(this);
  switch (Keyword.get_value()) {
    case 0: return &self->DelaySteps;
    case 1: return &self->EverySteps;
    case 2: return &self->CheckNeighbors;
    case 3: return &self->BuildOnce;
    case 4: return &self->CheckCluster;
    case 5: return &self->IncludeGroup;
    // Page has no property of its own and shares the one of Exclude.
    case 6: case 7: return &self->ExcludeGroup;
    case 8: return &self->MaxNumAtoms;
    case 9: return &self->BinSize;
    // Both collection keywords hold just the number of collections.
    case 10: case 11: return &self->NumCustomCollections;
    default: return &self->DelaySteps;
  }
}

// Hides all value properties first and then shows the chosen one, so the result does not depend on
// which keyword was chosen before.
void MdNeighborCondition::UpdatePropVisibility() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &DelaySteps, &EverySteps, &CheckNeighbors, &BuildOnce, &CheckCluster, &IncludeGroup, &ExcludeGroup,
           &MaxNumAtoms, &BinSize, &NumCustomCollections})
    p->setStatus(Obj::Property::Hidden, true);
  valueProperty()->setStatus(Obj::Property::Hidden, false);
  // Not scoped to geometry.
  ScopingMethod.setStatus(Obj::Property::Hidden, true);
  Geometry.setStatus(Obj::Property::Hidden, true);
}

// Edges, faces and other kinds are accepted for whatever condition type; a vertex is accepted just
// for the types listed.
bool MdNeighborCondition::is_scoping_supported(TopAbs_ShapeEnum kind) const {
  if (kind != TopAbs_VERTEX) return true;
  switch (mConditionType) {
    case 1: case 2: case 3: case 11: case 13: case 14: case 21: case 27: case 41: case 42: return true;
    default: return false;
  }
}

namespace {

/// LAMMPS's neighbour-list delay and "every" as the input leaves them: each neigh_modify line
/// goes out in object-id order, the last of a keyword winning, over LAMMPS's defaults (a delay
/// of 10 steps, every step). The conditions that set them, null for a default.
struct NeighbourTiming {
  long delay = 10, every = 1;
  const MdNeighborCondition* delaySetter = nullptr;
  const MdNeighborCondition* everySetter = nullptr;
};

// Works out which Delay and which Every win in the whole project. Suppressed conditions are left
// out, except self, and each winner is returned with its value so that check_input can tell
// whether self is involved.
NeighbourTiming neighbourTiming(const MdNeighborCondition& self) {
  std::vector<const MdNeighborCondition*> conditions;
  if (const Obj::Project* project = self.get_project()) {
    for (const Obj::ProjectObject* object : project->get_objects())
      if (const auto* c = dynamic_cast<const MdNeighborCondition*>(object); c && !c->isSuppressed())
        conditions.push_back(c);
  }
  // Self may be missing because it is suppressed or in no project. It is added so that its own
  // value still takes part in its check.
  if (std::find(conditions.begin(), conditions.end(), &self) == conditions.end()) conditions.push_back(&self);
  // Sorting by object id gives the order in which the lines go out, so the loop below can simply
  // let later values overwrite earlier ones. With Delay conditions of ids 12 and 30 holding 20 and
  // 50 steps, the delay ends as 50, set by id 30.
  std::sort(conditions.begin(), conditions.end(),
            [](const MdNeighborCondition* a, const MdNeighborCondition* b) { return a->getObjectId() < b->getObjectId(); });
  NeighbourTiming timing;
  for (const MdNeighborCondition* c : conditions) {
    if (c->getKeywordType() == 1) {
      timing.delay = c->DelaySteps.get_value();
      timing.delaySetter = c;
    } else if (c->getKeywordType() == 2) {
      timing.every = c->EverySteps.get_value();
      timing.everySetter = c;
    }
  }
  return timing;
}

}  // namespace

// Checks in two stages: first the value of the chosen keyword by itself, then the delay against
// Every across the project. The first failure returns through refuse with its message, so the
// second stage runs only for a value that passed the first.
int MdNeighborCondition::check_input() {
  // The record and LAMMPS take the step counts as ints: a larger one went out cut to its low
  // bits (a delay of 4294967297 steps as one of 1).
  constexpr long largestCount = std::numeric_limits<int>::max();
  // The test for 0 keeps an invalid keyword from reading the entry before the start of the list.
  const char* keyword = getKeywordType() ? KeywordEnums[getKeywordType() - 1] : "";
  switch (getKeywordType()) {
    case 1:
      // A delay of 0 is allowed and means no waiting after a build, whereas Every needs at least
      // 1.
      if (DelaySteps.get_value() < 0) return refuse(*this, "delays the neighbour lists by a negative number of steps.");
      if (DelaySteps.get_value() > largestCount)
        return refuse(*this, "delays the neighbour lists by more steps than LAMMPS counts (" +
                                 std::to_string(largestCount) + " at most).");
      break;
    case 2:
      if (EverySteps.get_value() < 1) return refuse(*this, "must consider neighbour lists every 1 or more steps.");
      if (EverySteps.get_value() > largestCount)
        return refuse(*this, "considers neighbour lists every more steps than LAMMPS counts (" +
                                 std::to_string(largestCount) + " at most).");
      break;
    case 6: {
      // LAMMPS builds lists for a group other than all only when atom_modify puts it first,
      // which this model does not write.
      const std::string group = IncludeGroup.get_value();
      if (group != "all")
        return refuse(*this, "can include only the group \"all\" in the neighbour lists, not \"" +
                                 kvCAE::CAETools::cleanName(group) + "\".");
      break;
    }
    case 7:
    case 8:
      return refuse(*this, std::string("cannot be written: the keyword \"") + keyword +
                               "\" has no value here.");
    case 9:
      // LAMMPS wants a neighbour page to hold at least ten times the neighbours of one atom, hence
      // the division. The upper limit also keeps the value small enough for the int in the record.
      if (MaxNumAtoms.get_value() < 1 || MaxNumAtoms.get_value() > pageSize / 10)
        return refuse(*this, "takes 1 to " + std::to_string(pageSize / 10) +
                                 " neighbours of one atom (a tenth of the neighbour page).");
      break;
    case 10:
      // The negated comparison refuses NaN along with negative sizes; isfinite then refuses
      // infinity.
      if (!(BinSize.get_value() >= 0.0) || !std::isfinite(BinSize.get_value()))
        return refuse(*this, "needs a bin size of 0 (LAMMPS's default) or more.");
      break;
    case 11:
      // LAMMPS takes collections only with the multi neighbour style, and then the atom types
      // of each collection, which this condition does not hold (lmp stops on the count alone).
      if (studyNeighborStyle(*this) != 3)
        return refuse(*this, "needs the neighbour style \"Multi\" in the study settings.");
      return refuse(*this, "cannot be written: collections by type need the atom types of each collection.");
    case 12:
      // The keyword is refused in both cases; the neighbour style decides which reason the user
      // reads.
      if (studyNeighborStyle(*this) != 3)
        return refuse(*this, "needs the neighbour style \"Multi\" in the study settings.");
      return refuse(*this, "cannot be written: collections by interval need a cut-off for each collection.");
    // The on/off keywords Check, Once and Cluster end here, as both of their values are valid.
    default: break;
  }
  // LAMMPS stops on a delay that is neither 0 nor a multiple of "every" ("Neighbor delay must be
  // 0 or multiple of every setting"). Only a delay the study sets is held to it: LAMMPS's own
  // default delay differs between its releases (10 steps in some, 0 in others), and the run's
  // log names the clash where a release's default makes one.
  if (getKeywordType() == 1 || getKeywordType() == 2) {
    // Gathered from the whole project because the clash may lie between two conditions: one sets
    // the delay, another sets Every.
    const NeighbourTiming t = neighbourTiming(*this);
    // Self is refused only if it is one of the two winners, so a condition overridden by a later
    // one passes. A delay of 10 with an Every of 4 is refused (10 % 4 is 2), while 12 passes. The
    // test for an Every above 0 guards the remainder against division by zero, since another
    // condition's value may not have been checked yet.
    if (t.delaySetter && (t.delaySetter == this || t.everySetter == this) && t.every > 0 && t.delay > 0 &&
        t.delay % t.every != 0) {
      const std::string delay = std::to_string(t.delay), every = std::to_string(t.every);
      const std::string by = t.delaySetter ? std::string("\"") + t.delaySetter->Label.get_value() + "\""
                                           : std::string("LAMMPS's default");
      return refuse(*this, "leaves the neighbour lists a delay of " + delay + " steps (" + by +
                               ") with a build every " + every +
                               " steps: LAMMPS takes a delay of 0 or a multiple of every; give a Delay condition "
                               "of 0 or a multiple of " + every + ".");
    }
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Fills the record with the id, the name, the keyword type and at most one list of values, whose
// kind (int, double or string) depends on the keyword. A null record is ignored.
void MdNeighborCondition::getNCValues(kvCAE::CAENC* record) const {
  if (!record) return;
  record->id = getObjectId();
  record->name = Label.get_value();
  const int kind = getKeywordType();
  record->keyword = kind;
  auto flag = [](const Obj::PropertyBoolean& b) { return b.get_value() ? 1 : 0; };
  switch (kind) {
    // The cast to int keeps the step count whole because check_input refuses counts above the
    // largest int. Filling a record from an unchecked condition loses that guarantee.
    case 1: record->setIntValues({static_cast<int>(DelaySteps.get_value())}); break;
    case 2: record->setIntValues({static_cast<int>(EverySteps.get_value())}); break;
    case 3: record->setIntValues({flag(CheckNeighbors)}); break;
    case 4: record->setIntValues({flag(BuildOnce)}); break;
    case 5: record->setIntValues({flag(CheckCluster)}); break;
    case 6: record->setStrValues({IncludeGroup.get_value()}); break;
    case 7: record->setStrValues({ExcludeGroup.get_value()}); break;
    case 9: record->setIntValues({static_cast<int>(MaxNumAtoms.get_value())}); break;
    case 10: record->setDblValues({BinSize.get_value()}); break;
    case 11:
    case 12: record->setIntValues({static_cast<int>(NumCustomCollections.get_value())}); break;
    default: break;  // "Page" sends nothing
  }
}

void MdNeighborCondition::on_changed(const Obj::Property* property) {
  if (property == &Keyword) {
    UpdatePropVisibility();
    // Without a project the flags are still updated, but the host is not asked to reload.
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
  }
  // Every value reaches the input script: the results no longer match it.
  const bool own = property == &Keyword || property == &DelaySteps || property == &EverySteps ||
                   property == &CheckNeighbors || property == &BuildOnce || property == &CheckCluster ||
                   property == &IncludeGroup || property == &ExcludeGroup || property == &MaxNumAtoms ||
                   property == &BinSize || property == &NumCustomCollections;
  // Values put in place by the program itself, with mInternalChange above 0, leave the solution's
  // state alone. The base class is told of the change either way.
  if (own && mInternalChange == 0) markSolutionObsolete();
  FemConditionBase::on_changed(property);
}

void MdNeighborCondition::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdNeighborCondition";
  // Returns the path of this object's own group, which the values below and the base class's save
  // both use.
  const std::string own = prepare_own_group(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The values of all keywords are stored, not just the chosen one's, so the others are still
    // there when the user switches keyword after reopening.
    Fem::leaf::write(*group, cls, "Keyword", static_cast<long>(Keyword.get_value()));
    Fem::leaf::write(*group, cls, "DelaySteps", static_cast<long>(DelaySteps.get_value()));
    Fem::leaf::write(*group, cls, "EverySteps", static_cast<long>(EverySteps.get_value()));
    Fem::leaf::write(*group, cls, "CheckNeighbors", static_cast<char>(CheckNeighbors.get_value() ? 1 : 0));
    Fem::leaf::write(*group, cls, "BuildOnce", static_cast<char>(BuildOnce.get_value() ? 1 : 0));
    Fem::leaf::write(*group, cls, "CheckCluster", static_cast<char>(CheckCluster.get_value() ? 1 : 0));
    Fem::leaf::write(*group, cls, "IncludeGroup", std::string(IncludeGroup.get_value()));
    Fem::leaf::write(*group, cls, "ExcludeGroup", std::string(ExcludeGroup.get_value()));
    Fem::leaf::write(*group, cls, "MaxNumAtoms", static_cast<long>(MaxNumAtoms.get_value()));
    Fem::leaf::write(*group, cls, "BinSize", BinSize.get_value());
    Fem::leaf::write(*group, cls, "NumCustomCollections", static_cast<long>(NumCustomCollections.get_value()));
  }
  FemConditionBase::save(writer, own);
}

void MdNeighborCondition::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  // Lives until the function returns and so covers the base class's reading too; on_changed marks
  // the solution obsolete only while mInternalChange is 0.
  InternalChange reading(*this);
  Fem::resumeChoice(group, "Keyword", Keyword, Label.get_value());
  Importer::resumeAttribute(group, "DelaySteps", DelaySteps, false);
  Importer::resumeAttribute(group, "EverySteps", EverySteps, false);
  Importer::resumeAttribute(group, "CheckNeighbors", CheckNeighbors, false);
  Importer::resumeAttribute(group, "BuildOnce", BuildOnce, false);
  Importer::resumeAttribute(group, "CheckCluster", CheckCluster, false);
  Importer::resumeAttribute(group, "IncludeGroup", IncludeGroup, false);
  Importer::resumeAttribute(group, "ExcludeGroup", ExcludeGroup, false);
  Importer::resumeAttribute(group, "MaxNumAtoms", MaxNumAtoms, false);
  // Earlier files keep the bin size as an integer.
  double bin = std::nan("");
  if (Importer::resumeAttribute(group, "BinSize", bin)) {
    // A bin that is still NaN after the call succeeded is taken as an attribute stored as an
    // integer and is read again as a long: a stored 2 becomes 2.0. If the attribute is missing,
    // the present size stays.
    BinSize.set_value_no_event(std::isnan(bin) ? static_cast<double>(Importer::resumeLong(group, "BinSize")) : bin);
  }
  Importer::resumeAttribute(group, "NumCustomCollections", NumCustomCollections, false);
  // The base's values ("ScopingMethod" and the selection it saved) come back as they were
  // written, so that a reopened project saves the same file; they stay hidden.
  FemConditionBase::resume(reader, path);
  // Comes last because it needs the keyword just read, and because it hides the scoping properties
  // again after the base class has read them.
  UpdatePropVisibility();
}

void MdNeighborCondition::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdNeighborCondition*>(&other)) {
    Keyword = o->Keyword;
    DelaySteps = o->DelaySteps;
    EverySteps = o->EverySteps;
    CheckNeighbors = o->CheckNeighbors;
    BuildOnce = o->BuildOnce;
    CheckCluster = o->CheckCluster;
    IncludeGroup = o->IncludeGroup;
    ExcludeGroup = o->ExcludeGroup;
    MaxNumAtoms = o->MaxNumAtoms;
    BinSize = o->BinSize;
    NumCustomCollections = o->NumCustomCollections;
  }
  // Called for a source of another class as well, which then passes on just the base class's
  // values.
  FemConditionBase::deepCopy(other);
  UpdatePropVisibility();
}

// Adds up the areas of the distinct faces in the selection, in the square of the model's length
// unit. Faces of 6 and 12 with the first one listed twice give 18.
double MdNeighborCondition::calScopedSurfaceArea() const {
  // Objects and names are parallel lists, where entry i of one belongs to entry i of the other. If
  // the lengths differ the pairs cannot be trusted, and the area is 0.
  if (Geometry.objects.size() != Geometry.names.size()) return 0.0;
  double area = 0.0;
  for (std::size_t i = 0; i < Geometry.objects.size(); ++i) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(Geometry.objects[i]);
    // Entries whose object is no shape, is suppressed or has no geometry are passed over, as is
    // the name "Body1". The shape is tested before get_subshape is called on it.
    if (!part || part->isSuppressed() || Geometry.names[i] == "Body1" || part->Shape.get_shape().is_nullptr() ||
        isRepeatedEntry(i))  // a face named twice is one face
      continue;
    TopoDS_Shape shape;
    // Only faces have an area: an edge or a vertex adds nothing (the face cast would throw).
    if (!part->Shape.get_shape().get_subshape(Geometry.names[i], shape) || shape.IsNull() ||
        shape.ShapeType() != TopAbs_FACE)
      continue;
    try {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(TopoDS::Face(shape), props);
      // For surface properties Open CASCADE returns the area as the mass.
      area += props.Mass();
    } catch (const Standard_Failure&) {
      // A face that cannot be measured adds nothing, and the remaining faces are still counted.
      continue;
    }
  }
  return area;
}

}  // namespace Md
