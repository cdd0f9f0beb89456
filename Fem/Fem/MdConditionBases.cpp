/*
 * Checks what molecular-dynamics conditions are scoped on and turns their step tables into the
 * records of a LAMMPS case. Boundary conditions resolve each selected name to a sub-shape through
 * one shared lookup, from which the plane, area and vertex checks work; domain and initial
 * conditions deal in whole bodies instead. When a record is filled, a table row's index serves as
 * its step number, and its time is looked up in the owning study's end times rather than read from
 * the table. A false result from filling a record means the case lacks that condition, and the
 * reason has by then gone to the console. Domain conditions also keep their table's time column in
 * step with the study, after a file is read and whenever the end times change.
 */
#include "Fem/MdConditionBases.h"

#include <cmath>
#include <limits>

#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include "BCEntry.h"
#include "CAEBC.h"
#include "CAEBodyC.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/MdStudySettings.h"
#include "Geom/ShapeFeature.h"

KV_PROPERTY_SOURCE(Md::MdBoundaryCondition, Fem::FemConditionBase)
KV_PROPERTY_SOURCE(Md::MdDC, Fem::FemConditionBase)
KV_PROPERTY_SOURCE(Md::MdIC, Fem::FemConditionBase)

namespace Md {

namespace {

/// The scoped sub-shape at position i: false for a part that is no shape feature, is
/// suppressed or has no shape, for "Body1" and for a name the shape does not hold.
bool scopedShape(const Fem::FemConditionBase& c, std::size_t i, TopoDS_Shape& shape) {
  // Objects and names are parallel lists, so a position must exist in both; where their lengths
  // differ, the surplus entries resolve to nothing.
  if (i >= c.Geometry.objects.size() || i >= c.Geometry.names.size()) return false;
  // The cast also yields null for a null entry, so the test below covers an empty slot as well as
  // an object of another type.
  const auto* part = dynamic_cast<const Geom::ShapeFeature*>(c.Geometry.objects[i]);
  if (!part || part->isSuppressed() || part->Shape.get_shape().is_nullptr()) return false;
  const std::string& name = c.Geometry.names[i];
  if (name == "Body1") return false;
  try {
    return part->Shape.get_shape().get_subshape(name, shape) && !shape.IsNull();
  } catch (const Standard_Failure&) {
    return false;
  }
}

// Step 0 is the start of the run and has no end time of its own, hence the shift by one: with end
// times {1, 3}, steps 0, 1 and 2 give 0, 1 and 3, and step 3 falls back to 0.
double timeOfStep(const std::vector<double>& endTimes, unsigned step) {
  if (step == 0 || endTimes.size() < step) return 0.0;
  return endTimes[step - 1];
}

// Turns the list index of the scoping property into the scoping code: index 0 ("Geometry
// Selection") gives 1, index 1 ("All Bodies") gives 2. It relies on the order of both
// ScopingMethodEnums arrays, so reordering either changes what stored indices mean.
int bodyScoping(long index) {
  switch (index) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
  }
}

}  // namespace

int refuse(Fem::FemConditionBase& condition, const std::string& why) {
  Viraz::MsgConsoleSingleton::Instance().Error("\"%s\" %s\n", condition.Label.get_value(), why.c_str());
  condition.setObjectState(Interface::Error);
  return Interface::Error;
}

// --- boundary conditions -----------------------------------------------------------------

MdBoundaryCondition::MdBoundaryCondition() {
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
}
MdBoundaryCondition::~MdBoundaryCondition() = default;

double MdBoundaryCondition::getTimeByStep(unsigned step) const { return timeOfStep(studyEndTimes(*this), step); }

// Every kind but a vertex is accepted outright; a vertex depends on the condition type, so a new
// type refuses vertices until it is listed here.
bool MdBoundaryCondition::is_scoping_supported(TopAbs_ShapeEnum kind) const {
  if (kind != TopAbs_VERTEX) return true;
  switch (mConditionType) {
    case 1: case 2: case 3: case 11: case 13: case 14: case 21: case 27: case 41: case 42: return true;
    default: return false;
  }
}

// Stops at the first entry that is not allowed, so one message is given per call. Entries of
// suppressed parts, and names that resolve to no shape, are passed over and do not affect the
// state.
int MdBoundaryCondition::check_input() {
  if (getScopingMethod() != 1 || Geometry.objects.empty()) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  for (std::size_t i = 0; i < Geometry.objects.size() && i < Geometry.names.size(); ++i) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(Geometry.objects[i]);
    if (!part || part->isSuppressed()) continue;
    // This has to be tested before scopedShape, which returns false for "Body1" too: after it, a
    // whole body would be skipped silently instead of being reported.
    if (Geometry.names[i] == "Body1") {
      console.Error("\"%s\" does not support body selection.\n", Label.get_value());
      setObjectState(Interface::Error);
      return Interface::Error;
    }
    TopoDS_Shape shape;
    if (!scopedShape(*this, i, shape)) continue;
    if (shape.ShapeType() == TopAbs_VERTEX && !is_scoping_supported(TopAbs_VERTEX)) {
      console.Error("\"%s\" does not support vertex selection.\n", Label.get_value());
      setObjectState(Interface::Error);
      return Interface::Error;
    }
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// The output lists are parallel: index k describes the same face in each of them. A face with
// normal (0, 0, -1) at z = 2 adds axis 2, position 2 and side -1.
void MdBoundaryCondition::getScopedPlaneSides(std::vector<int>& axes, std::vector<double>& positions,
                                              std::vector<int>& sides, std::vector<std::size_t>* entries) const {
  axes.clear();
  positions.clear();
  sides.clear();
  if (entries) entries->clear();
  for (std::size_t i = 0; i < Geometry.objects.size(); ++i) {
    TopoDS_Shape shape;
    // A face named twice bounds the atoms once.
    if (isRepeatedEntry(i) || !scopedShape(*this, i, shape) || shape.ShapeType() != TopAbs_FACE) continue;
    try {
      // Only a plane bounds the atoms: the middle normal of a curved face can point along an
      // axis too (a cylinder's does).
      if (BRepAdaptor_Surface(TopoDS::Face(shape), false).GetType() != GeomAbs_Plane) continue;
      // BRepGProp_Face applies the face's orientation to the normal, which the underlying surface
      // alone does not; the sign stored in sides depends on it.
      BRepGProp_Face face(TopoDS::Face(shape));
      double u0, u1, v0, v1;
      face.Bounds(u0, u1, v0, v1);
      gp_Pnt p;
      gp_Vec n;
      // The middle of the parameter range will do for a plane: the normal is the same everywhere,
      // and on a face normal to an axis so is the coordinate along that axis.
      face.Normal((u0 + u1) * 0.5, (v0 + v1) * 0.5, p, n);
      if (n.Magnitude() <= std::numeric_limits<double>::min()) continue;  // degenerate: no plane
      n.Normalize();
      const double c[3] = {n.X(), n.Y(), n.Z()};
      const double at[3] = {p.X(), p.Y(), p.Z()};
      for (int axis = 0; axis < 3; ++axis) {
        // The comparison is exact, with no tolerance beyond rounding: a face tilted by 0.001 rad
        // has a component of about 0.9999995 and is left out.
        if (std::abs(c[axis]) != 1.0) continue;
        axes.push_back(axis);
        positions.push_back(at[axis]);
        sides.push_back(c[axis] < 0.0 ? -1 : 1);
        if (entries) entries->push_back(i);
        break;
      }
    } catch (const Standard_Failure&) {
      // The lists are only appended to once the geometry calls have succeeded, so a face that
      // throws leaves no partial entry behind.
      continue;
    }
  }
}

// The plane names are built from the axis indices, so planes[k] and positions[k] belong to the
// same face. The side is dropped: a lower and an upper face on one axis give the same name twice.
bool MdBoundaryCondition::getScopedPlanes(std::vector<std::string>& planes, std::vector<double>& positions) const {
  static const char* const names[] = {"xplane", "yplane", "zplane"};
  std::vector<int> axes, sides;
  getScopedPlaneSides(axes, positions, sides);
  planes.clear();
  for (int axis : axes) planes.emplace_back(names[axis]);
  return true;
}

double MdBoundaryCondition::calScopedSurfaceArea() const {
  if (Geometry.objects.size() != Geometry.names.size()) return 0.0;
  double area = 0.0;
  for (std::size_t i = 0; i < Geometry.objects.size(); ++i) {
    TopoDS_Shape shape;
    // Only faces have an area; edges and vertices found in the shape add nothing. A face named
    // twice is one face: counted again it would halve a load spread over the area.
    if (isRepeatedEntry(i) || !scopedShape(*this, i, shape) || shape.ShapeType() != TopAbs_FACE) continue;
    try {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(shape, props);
      // For surface properties the mass is the area, as the density is taken as one.
      area += props.Mass();
    } catch (const Standard_Failure&) {
      continue;
    }
  }
  return area;
}

bool MdBoundaryCondition::getBCValues(kvCAE::CAEBC* record) {
  if (!record) return true;
  switch (mConditionType) {
    case 1: case 23: case 40: case 41: case 47: case 50: case 56: case 66: case 88: case 89: return true;
    default: break;
  }
  if (getScopingMethod() == 1 && !Geometry.names.empty()) record->entityKind = kvCAE::CAEBC::entityKindOf(Geometry.names);
  record->onShellBody = IsOnShellBody();
  // Without a table this is 0, and the rows < 2 tests below then return before entry() can
  // dereference the null mTableData.
  const int rows = mTableData ? mTableData->rowCount() : 0;
  // Builds the entry for one row, or returns null when the row cannot be read. The values also
  // come back to the caller, who owns the entry until it is passed to addStep.
  auto entry = [&](int row, double divisor, bool withSubType, std::vector<double>& values) -> kvCAE::BCEntry* {
    std::vector<bool> imposed;
    kvGph::LoadStepValueType kind;
    if (!mTableData->getDependentDataByRow(row, imposed, values, kind)) return nullptr;
    // Only the first value is scaled: a load of 10 over a scoped area of 4 is recorded as 2.5, and
    // any further values of the row stay as they are.
    if (!values.empty() && divisor != 1.0) values[0] /= divisor;
    const double time = getTimeByStep(static_cast<unsigned>(row));
    return withSubType ? new kvCAE::BCEntry(time, imposed, values, kind, kvCAE::BCSubType(mConditionSubType))
                       : new kvCAE::BCEntry(time, imposed, values, kind);
  };
  if (mConditionType == 3) {
    if (!get_project() || rows < 2) return true;
    record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(3), 3);
    for (int j = 0; j < rows; ++j) {
      std::vector<double> values;
      // This type needs exactly three values in a row. A row with another count is deleted here
      // and skipped, while later rows keep their own index as step number; deleting a null entry
      // does nothing.
      kvCAE::BCEntry* row = entry(j, 1.0, false, values);
      if (row && values.size() == 3) record->addStep(static_cast<unsigned>(j), row);
      else delete row;
    }
    return true;
  }
  if (mConditionType == 24) {
    const double area = calScopedSurfaceArea();
    // Stopping here also keeps entry() from dividing by zero. The area is zero as well when no
    // selected name resolves to a face.
    if (area == 0.0) {
      // A load per area of nothing: the case would lack the load altogether.
      Viraz::MsgConsoleSingleton::Instance().Error("Error: scoped area is zero in %s (%i).\n", Label.get_value(),
                                                   static_cast<int>(getObjectId()));
      return false;
    }
    if (rows < 2) return true;
    record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(24), 3);
    for (int j = 0; j < rows; ++j) {
      std::vector<double> values;
      kvCAE::BCEntry* row = entry(j, area, false, values);
      if (!row) break;
      record->addStep(static_cast<unsigned>(j), row);
    }
    return true;
  }
  if (rows < 2) return true;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(mConditionType), 3);
  for (int j = 0; j < rows; ++j) {
    std::vector<double> values;
    // Unlike the two branches above, this general case hands the condition's subtype on with each
    // entry.
    kvCAE::BCEntry* row = entry(j, 1.0, true, values);
    if (!row) break;
    record->addStep(static_cast<unsigned>(j), row);
  }
  return true;
}

// --- domain conditions ---------------------------------------------------------------------

const char* MdDC::ScopingMethodEnums[] = {"Geometry Selection", "All Bodies", nullptr};

MdDC::MdDC() {
  // The list of choices is attached before index 1 ("All Bodies") is selected from it, and the
  // visibility update comes last so that it sees that choice.
  ScopingMethod.set_enums(ScopingMethodEnums);
  ScopingMethod.set_value_no_event(1);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(8));
  updatePropertyVisibility();
}
MdDC::~MdDC() = default;

int MdDC::getScopingMethod() const { return bodyScoping(ScopingMethod.get_value()); }

double MdDC::getTimeByStep(unsigned step) const { return timeOfStep(studyEndTimes(*this), step); }

void MdDC::initPropertiesAfterCreation() {
  FemConditionBase::initPropertiesAfterCreation();
  updateTimeUnit();
}

void MdDC::ExecuteAfterResume() {
  FemConditionBase::ExecuteAfterResume();
  // A file saved while the time column took the display system's time unit holds the end times
  // converted (1 us of a micro run stored as 1e6 under "cgs, us"), where the study gives LAMMPS
  // the times in the units style's time unit, which the column now carries: the rows take the
  // study's end times again, each keeping its values.
  const int column = timeColumn();
  const std::vector<double> endTimes = studyEndTimes(*this);
  if (column < 0 || endTimes.empty()) return;
  const std::vector<double> times = mTableData->getValuesByColumn(column);
  // A matching table has one row more than the study has steps, the extra one being time 0. With
  // any other row count the rows cannot be paired with the steps, and the table is left alone.
  if (times.size() != endTimes.size() + 1) return;
  // Exact equality is enough, since matching rows hold the very same numbers. With end times {1,
  // 2}, a column of {0, 1, 2} is kept, while {0, 1e6, 2e6} is rewritten.
  bool same = times[0] == 0.0;
  for (std::size_t i = 0; same && i < endTimes.size(); ++i) same = times[i + 1] == endTimes[i];
  if (same) return;
  InternalChange fitting(*this);
  updateTimeSteps(endTimes);
}

// The unit is set again after the base has updated the rows, so that the new times are labelled
// with the unit they are given in.
void MdDC::updateTimeSteps(const std::vector<double>& endTimes) {
  FemConditionBase::updateTimeSteps(endTimes);
  updateTimeUnit();
}

// Besides a missing table, -1 covers an X axis that holds some other quantity, so that callers
// never put a time unit or end times on such a column.
int MdDC::timeColumn() const {
  const int column = mTableData ? mTableData->getXAxisColumn() : -1;
  return column >= 0 && mTableData->getQuantityByColumn(unsigned(column)) == kvUnit::kvqTime ? column : -1;
}

void MdDC::updateTimeUnit() {
  const int column = timeColumn();
  if (column < 0 || !get_project()) return;
  mTableData->setUnitByColumn(column, MdStudySettingsHelper::timeUnitType(projectUnits(*this)));
}

int MdDC::check_input() {
  const int scoping = getScopingMethod();
  // All bodies is settled first because the geometry selection plays no part in it; entries left
  // over from an earlier selection cannot cause an error.
  if (scoping == 2) {
    setObjectState(Interface::Valid);
    return Interface::Valid;
  }
  if (scoping != 1 || Geometry.objects.empty()) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  for (const std::string& name : Geometry.names) {
    if (name != "Body1") {
      Viraz::MsgConsoleSingleton::Instance().Error("\"%s\" must be body selection.\n", Label.get_value());
      setObjectState(Interface::Error);
      return Interface::Error;
    }
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

bool MdDC::getDCValues(kvCAE::CAEBodyC* record) {
  if (!record) return true;
  // A table without the rows of its steps (a damaged file) gives no step: the record would go
  // into the case without the condition's identity, and LAMMPS would run without it.
  if (!mTableData || mTableData->rowCount() < 2) {
    refuse(*this, "has no step rows in its table: LAMMPS would run without it.");
    return false;
  }
  // A row that cannot be read would leave the steps after it out of the run.
  std::vector<StepRow> rows;
  // All rows are read before the record is touched, so a refusal leaves the record as it was.
  if (!readStepRows(rows)) {
    refuse(*this, "has a row in its step table that cannot be read: LAMMPS would run without its steps.");
    return false;
  }
  record->allBodies = getScopingMethod() == 2;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(mConditionType), 3);
  // Row and step share the index: three rows with end times {1, 3} become steps 0, 1 and 2 at
  // times 0, 1 and 3.
  for (std::size_t i = 0; i < rows.size(); ++i)
    record->addStep(static_cast<unsigned>(i), new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)),
                                                                 rows[i].imposed, rows[i].values, rows[i].kind));
  return true;
}

// True does not promise any ids: a selection whose parts are all suppressed returns true with an
// empty list, so callers have to look at both.
bool MdDC::getMdScopedPartIds(std::vector<unsigned int>& ids) const {
  ids.clear();
  switch (getScopingMethod()) {
    case 1:
      if (Geometry.objects.empty() || Geometry.objects.size() != Geometry.names.size()) return false;
      // A suppressed part has no region in the input: its id would name one LAMMPS does not know.
      for (std::size_t i = 0; i < Geometry.objects.size(); ++i)
        if (Geometry.objects[i] && !Geometry.objects[i]->isSuppressed() && Geometry.names[i] == "Body1")
          ids.push_back(Geometry.objects[i]->getObjectId());
      return true;
    case 2:
      return projectPartIds(get_project(), ids);
    default:
      return true;
  }
}

// --- initial conditions ------------------------------------------------------------------

const char* MdIC::ScopingMethodEnums[] = {"Geometry Selection", "All Bodies", nullptr};

MdIC::MdIC() {
  ScopingMethod.set_enums(ScopingMethodEnums);
  ScopingMethod.set_value_no_event(1);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(8));
  updatePropertyVisibility();
}
MdIC::~MdIC() = default;

int MdIC::getScopingMethod() const { return bodyScoping(ScopingMethod.get_value()); }

// Only the presence of a selection is checked, not whether its entries are whole bodies, and
// nothing is written to the console.
int MdIC::check_input() {
  const int scoping = getScopingMethod();
  const bool valid = scoping == 2 || (scoping == 1 && !Geometry.objects.empty());
  const Interface::eKVObjectState state = valid ? Interface::Valid : Interface::Undefined;
  setObjectState(state);
  return state;
}

void MdIC::ExecuteAfterResume() {
  if (mProject) Geometry.relinkObjectsNoEvent(mProject);
}

// The default for conditions without values; a derived condition that has some overrides this,
// fills the vector and returns true.
bool MdIC::getInitialValues(std::vector<double>&) { return false; }

}  // namespace Md
