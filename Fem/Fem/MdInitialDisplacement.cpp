/*
 * Holds one initial displacement condition of an MD model: the properties a user edits, their
 * check and their storage. Style drives the rest: it decides which properties are shown, which
 * numbers getInitialValues hands over and what check_input refuses. A change of a property arrives
 * in on_changed, which refreshes the visibility and marks the solution obsolete. Reading and
 * copying set the properties first, then let the base do its share, and finish with the
 * visibility.
 */
#include "Fem/MdInitialDisplacement.h"

#include <cmath>

#include "ApplicationDPImporter.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"

KV_PROPERTY_SOURCE(Md::MdInitialDisplacement, Md::MdIC)

namespace Md {

using Importer = Obj::ApplicationDPImporter;

// The position in this list is the style's value: getStyleType, getInitialValues,
// updatePropertyVisibility and check_input compare with the bare indices 0 to 3, so a reordering
// must change them all. The null pointer ends the list.
const char* MdInitialDisplacement::StyleEnums[] = {"Move", "Ramp", "Random", "Rotate", nullptr};
const char* MdInitialDisplacement::DirectionEnums[] = {"X", "Y", "Z", nullptr};

MdInitialDisplacement::MdInitialDisplacement() {
  // A property added to the class belongs in this list, and also in those of
  // updatePropertyVisibility, on_changed, save, resume and deepCopy.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &Style, &DisplacementX, &DisplacementY, &DisplacementZ, &DisplacementDirection, &DisplacementHigh,
           &DisplacementLow, &BoundDirection, &UpperBound, &LowerBound})
    p->set_container(this);
  mVersion = 1;
  mConditionType = 308;
  Style.set_enums(StyleEnums);
  DisplacementDirection.set_enums(DirectionEnums);
  BoundDirection.set_enums(DirectionEnums);
  // The ramp's numbers start blank rather than at a usable value, so check_input refuses a ramp
  // until all four are given. They are set without an event, before the properties are registered
  // below.
  for (Obj::PropertyFloatScientific* p : {&DisplacementHigh, &DisplacementLow, &UpperBound, &LowerBound})
    p->set_value_no_event(blankValue());
  KV_ADD_PROPERTY(Style, "Style", "Definition", Obj::Prop_None, "Define the style type");
  KV_ADD_PROPERTY(DisplacementX, "Displacement X", "Definition", Obj::Prop_None, "Initial displacement at x direction.");
  KV_ADD_PROPERTY(DisplacementY, "Displacement Y", "Definition", Obj::Prop_None, "Initial displacement at y direction.");
  KV_ADD_PROPERTY(DisplacementZ, "Displacement Z", "Definition", Obj::Prop_None, "Initial displacement at z direction.");
  KV_ADD_PROPERTY(DisplacementDirection, "Displacement Direction", "Definition", Obj::Prop_None,
                  "define the displacement direction type");
  KV_ADD_PROPERTY(DisplacementHigh, "Displacement High", "Definition", Obj::Prop_None,
                  "Displacement at the upper bound of the ramp");
  KV_ADD_PROPERTY(DisplacementLow, "Displacement Low", "Definition", Obj::Prop_None,
                  "Displacement at the lower bound of the ramp");
  KV_ADD_PROPERTY(BoundDirection, "Bound Direction", "Definition", Obj::Prop_None, "define the bound direction");
  KV_ADD_PROPERTY(UpperBound, "Upper Bound", "Definition", Obj::Prop_None, "Upper bound.");
  KV_ADD_PROPERTY(LowerBound, "Lower Bound", "Definition", Obj::Prop_None, "Lower bound.");
  // Within a constructor this virtual call reaches the version of this class, not an override in a
  // derived one.
  updatePropertyVisibility();
}
MdInitialDisplacement::~MdInitialDisplacement() = default;

int MdInitialDisplacement::getStyleType() const {
  const long index = Style.get_value();
  // Shifts the zero-based index by one, which leaves 0 free for an index outside the list: Random
  // has index 2 and gives 3, while an index of -1 gives 0.
  return index >= 0 && index <= 3 ? static_cast<int>(index) + 1 : 0;
}

// Fills the vector with the style number first, so a reader can tell the layouts apart: four
// entries for a move or a random displacement, seven for a ramp. On false the vector is left as it
// was.
bool MdInitialDisplacement::getInitialValues(std::vector<double>& values) {
  switch (Style.get_value()) {
    case 0:
    case 2:
      // A move by 1, 2 and 3 gives {1, 1, 2, 3}; the same components as a random displacement give
      // {3, 1, 2, 3}.
      values = {static_cast<double>(Style.get_value() + 1), DisplacementX.get_value(), DisplacementY.get_value(),
                DisplacementZ.get_value()};
      return true;
    case 1:
      // Low comes before high in both pairs, unlike the order of the members. The directions are
      // zero-based indices: a ramp along X from 0 to 2, between 5 and 10 along Z, gives {2, 0, 0,
      // 2, 2, 5, 10}.
      values = {2.0,
                static_cast<double>(DisplacementDirection.get_value()),
                DisplacementLow.get_value(),
                DisplacementHigh.get_value(),
                static_cast<double>(BoundDirection.get_value()),
                LowerBound.get_value(),
                UpperBound.get_value()};
      return true;
    default: return false;
  }
}

void MdInitialDisplacement::updatePropertyVisibility() {
  // Everything is hidden first, so nothing of the previous style stays visible. Rotate matches
  // neither branch below and shows none of these properties.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &DisplacementX, &DisplacementY, &DisplacementZ, &DisplacementDirection, &DisplacementHigh, &DisplacementLow,
           &BoundDirection, &UpperBound, &LowerBound})
    p->setStatus(Obj::Property::Hidden, true);
  const long style = Style.get_value();
  if (style == 0 || style == 2) {
    for (Obj::Property* p : std::initializer_list<Obj::Property*>{&DisplacementX, &DisplacementY, &DisplacementZ})
      p->setStatus(Obj::Property::Hidden, false);
  } else if (style == 1) {
    for (Obj::Property* p : std::initializer_list<Obj::Property*>{&DisplacementDirection, &DisplacementLow,
                                                                 &DisplacementHigh, &BoundDirection, &LowerBound,
                                                                 &UpperBound})
      p->setStatus(Obj::Property::Hidden, false);
  }
  FemConditionBase::updatePropertyVisibility();
}

void MdInitialDisplacement::on_changed(const Obj::Property* property) {
  if (property == &Style) {
    updatePropertyVisibility();
    // The reload is asked for only once the condition belongs to a project.
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
  }
  // Every value reaches the input script: the results no longer match it.
  for (const Obj::Property* p : std::initializer_list<const Obj::Property*>{
           &Style, &DisplacementX, &DisplacementY, &DisplacementZ, &DisplacementDirection, &DisplacementHigh,
           &DisplacementLow, &BoundDirection, &UpperBound, &LowerBound})
    if (property == p && mInternalChange == 0) markSolutionObsolete();
  MdIC::on_changed(property);
}

int MdInitialDisplacement::check_input() {
  // Leaves before any check, so a suppressed condition with missing values raises no error, and
  // its object state is not set here.
  if (isSuppressed()) return 5;
  const int base = MdIC::check_input();
  if (base != Interface::Valid) return base;
  if (getScopingMethod() != 2)
    return refuse(*this, "can act on all bodies only: LAMMPS is given the displacement of all atoms.");
  // Asked before getInitialValues, which returns false for a rotation too: the user would
  // otherwise be told that no style is set.
  if (getStyleType() == 4) return refuse(*this, "cannot be written: LAMMPS is given no rotation from here.");
  std::vector<double> values;
  if (!getInitialValues(values)) return refuse(*this, "has no displacement style.");
  // Only the values of the current style are in the vector, so ramp bounds left blank do not stop
  // a move. The style number and direction indices pass through the same test.
  for (double v : values)
    if (!std::isfinite(v) || isBlank(v)) return refuse(*this, "needs every displacement and bound of its style.");
  // The input leaves out a ramp along z in a 2D model, which would take the atoms off their plane.
  if (Style.get_value() == 1 && DisplacementDirection.get_value() == 2 && isPlanarModel(*this))
    return refuse(*this, "ramps the displacement along Z, off the plane of a 2D model: choose X or Y.");
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void MdInitialDisplacement::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdInitialDisplacement";
  // The class's own group is prepared first, and its path is then used both for the values here
  // and for the base's part.
  const std::string own = prepare_own_group(writer, path, cls);
  {
    // The block closes the group before the base writes to the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Each name written here must match the one resume reads, or the value is not found again.
    // Choices are stored as their index, so the order of the enum lists is part of the file
    // format.
    Fem::leaf::write(*group, cls, "Style", static_cast<long>(Style.get_value()));
    Fem::leaf::write(*group, cls, "DisplacementX", DisplacementX.get_value());
    Fem::leaf::write(*group, cls, "DisplacementY", DisplacementY.get_value());
    Fem::leaf::write(*group, cls, "DisplacementZ", DisplacementZ.get_value());
    Fem::leaf::write(*group, cls, "DisplacementDirection", static_cast<long>(DisplacementDirection.get_value()));
    Fem::leaf::write(*group, cls, "DisplacementLow", DisplacementLow.get_value());
    Fem::leaf::write(*group, cls, "DisplacementHigh", DisplacementHigh.get_value());
    Fem::leaf::write(*group, cls, "BoundDirection", static_cast<long>(BoundDirection.get_value()));
    Fem::leaf::write(*group, cls, "LowerBound", LowerBound.get_value());
    Fem::leaf::write(*group, cls, "UpperBound", UpperBound.get_value());
  }
  FemConditionBase::save(writer, own);
}

void MdInitialDisplacement::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    // Covers the reads below: on_changed marks the solution obsolete only while mInternalChange is
    // zero, and loading stored values is no change of the model.
    InternalChange reading(*this);
    Fem::resumeChoice(group, "Style", Style, Label.get_value());
    Fem::resumeNumber(group, "DisplacementX", DisplacementX, Label.get_value());
    Fem::resumeNumber(group, "DisplacementY", DisplacementY, Label.get_value());
    Fem::resumeNumber(group, "DisplacementZ", DisplacementZ, Label.get_value());
    Fem::resumeChoice(group, "DisplacementDirection", DisplacementDirection, Label.get_value());
    Fem::resumeNumber(group, "DisplacementLow", DisplacementLow, Label.get_value());
    Fem::resumeNumber(group, "DisplacementHigh", DisplacementHigh, Label.get_value());
    Fem::resumeChoice(group, "BoundDirection", BoundDirection, Label.get_value());
    Fem::resumeNumber(group, "LowerBound", LowerBound, Label.get_value());
    Fem::resumeNumber(group, "UpperBound", UpperBound, Label.get_value());
  }
  FemConditionBase::resume(reader, path);
  // Runs after the reads, so that the hidden flags follow the style that was loaded.
  updatePropertyVisibility();
}

void MdInitialDisplacement::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // A source of another class gives none of these properties; the base still copies its own share
  // from it.
  if (const auto* o = dynamic_cast<const MdInitialDisplacement*>(&other)) {
    Style = o->Style;
    DisplacementX = o->DisplacementX;
    DisplacementY = o->DisplacementY;
    DisplacementZ = o->DisplacementZ;
    DisplacementDirection = o->DisplacementDirection;
    DisplacementLow = o->DisplacementLow;
    DisplacementHigh = o->DisplacementHigh;
    BoundDirection = o->BoundDirection;
    LowerBound = o->LowerBound;
    UpperBound = o->UpperBound;
  }
  FemConditionBase::deepCopy(other);
  updatePropertyVisibility();
}

}  // namespace Md
