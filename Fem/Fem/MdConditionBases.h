#pragma once

// The three families of molecular-dynamics conditions: boundary conditions on faces of the
// atom region, domain conditions on bodies or all atoms, and initial conditions. Each is a
// member of the MD study; its times, pair style and the project's LAMMPS settings come from
// the study and the project through the few queries at the end of this header.

#include <cstddef>
#include <string>
#include <vector>

#include <TopAbs_ShapeEnum.hxx>

#include "Fem/FemConditionBase.h"

namespace kvCAE {
class CAEBC;
class CAEBodyC;
}

namespace Md {

/// Conditions on the boundary of the atom region, scoped on faces, edges or vertices.
class MdBoundaryCondition : public Fem::FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  MdBoundaryCondition();
  ~MdBoundaryCondition() override;

  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdBoundaryCondition"; }
  void on_changed(const Obj::Property* property) override { FemConditionBase::on_changed(property); }
  /// Undefined without a geometry selection; Error (with the message) for a whole body, or a
  /// vertex where the kind admits none; else Valid.
  int check_input() override;

  /// Fills the case record from the step table. False when the condition cannot be written
  /// (the reason is on the console's error level): the case must not be handed to LAMMPS
  /// without it.
  virtual bool getBCValues(kvCAE::CAEBC* record);

  bool is_scoping_supported(TopAbs_ShapeEnum kind) const;
  /// The axis plane ("xplane", "yplane", "zplane") and position of every scoped face that is
  /// normal to an axis, in selection order; other entities add nothing. Always true.
  bool getScopedPlanes(std::vector<std::string>& planes, std::vector<double>& positions) const;
  /// The same faces with their axis (0 x, 1 y, 2 z) and the sign of their outward normal
  /// along it: -1 for a face that bounds the region from below, +1 from above; `entries`, where
  /// given, gets the index of each face's entry in the geometry selection.
  void getScopedPlaneSides(std::vector<int>& axes, std::vector<double>& positions, std::vector<int>& sides,
                           std::vector<std::size_t>* entries = nullptr) const;
  /// The total area of the scoped faces; 0 when the object and entity lists differ in length.
  double calScopedSurfaceArea() const;
  /// 0 for step 0; the study's end time of the step, or 0 beyond the study's steps.
  double getTimeByStep(unsigned step) const;
};

/// Domain conditions: on bodies of atoms or on all of them (the default).
class MdDC : public Fem::FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  static const char* ScopingMethodEnums[];

  MdDC();
  ~MdDC() override;

  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdDC"; }
  void on_changed(const Obj::Property* property) override { FemConditionBase::on_changed(property); }
  /// Valid for all bodies; with a geometry selection, Error (with the message) unless every
  /// entity is a whole body, Undefined while nothing is selected.
  int check_input() override;
  /// 1 geometry selection, 2 all bodies, 0 otherwise.
  int getScopingMethod() const override;

  /// Fills the case record from the step table (nothing with fewer than two rows). False when
  /// the condition cannot be written (the reason on the console's error level).
  virtual bool getDCValues(kvCAE::CAEBodyC* record);
  double getTimeByStep(unsigned step) const;
  void initPropertiesAfterCreation() override;
  /// After a read: a step table with a row for time 0 and one for each step of the study holds
  /// the study's end times in its time column.
  void ExecuteAfterResume() override;
  /// The rows of the study's end times, under the time unit of the project's units style.
  void updateTimeSteps(const std::vector<double>& endTimes) override;
  /// Gives the step table's time column the time unit of the project's LAMMPS units style, in
  /// which LAMMPS takes the study's end times (none where no unit type stands for it).
  void updateTimeUnit();
  /// The step table's time column (its X-axis column when that holds times); -1 without one.
  int timeColumn() const;
  /// The scoped part ids: the selected unsuppressed whole bodies, or for all bodies the
  /// unsuppressed parts of the project's geometry group; false for an empty selection or
  /// without a group.
  bool getMdScopedPartIds(std::vector<unsigned int>& ids) const;
};

/// Initial conditions: applied once before the run, to bodies or all atoms (the default).
class MdIC : public Fem::FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  static const char* ScopingMethodEnums[];

  MdIC();
  ~MdIC() override;

  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdIC"; }
  void on_changed(const Obj::Property* property) override { FemConditionBase::on_changed(property); }
  int check_input() override;
  int getScopingMethod() const override;
  /// Relinks the selection to the project's objects; nothing else.
  void ExecuteAfterResume() override;
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }

  /// The values of the case's initial condition; false (values unchanged) when it has none.
  virtual bool getInitialValues(std::vector<double>& values);
};

// --- what the conditions ask of their study, its settings and the project -----------------

/// The end times of the MD study that owns the condition (empty without one).
std::vector<double> studyEndTimes(const Obj::ProjectObject& condition);
/// The end times of the project's MD study (empty outside an MD project or without a study).
std::vector<double> projectEndTimes(const Obj::Project* project);
/// Whether the project has an MD study.
bool hasProjectStudy(const Obj::Project* project);
/// The pair style and its parameters from the owning study's settings; false without them.
bool studyPairData(const Obj::ProjectObject& condition, int& style, std::vector<double>& parameters);
/// The owning study's neighbour-list style (1 bin, 2 nsq, 3 multi, 4 multi/old; 0 unknown).
int studyNeighborStyle(const Obj::ProjectObject& condition);
/// The MD project's LAMMPS unit style (1 lj ... 8 nano), atom style and global boundary of an
/// axis (1 periodic, ...); 0 outside an MD project.
int projectUnits(const Obj::ProjectObject& object);
int projectAtomStyle(const Obj::ProjectObject& object);
int projectBoundary(const Obj::ProjectObject& object, int axis);
/// LAMMPS distance units per model length in the MD project's unit style and the session's
/// length unit (1 in reduced units, which take the model's lengths as typed); 0 where it cannot
/// be told (outside an MD project, a style without a length unit).
double projectLengthFactor(const Obj::ProjectObject& object);
/// Whether the object's MD project is a 2D model (LAMMPS's atoms in the x-y plane).
bool isPlanarModel(const Obj::ProjectObject& object);
/// The unsuppressed parts of the MD project's geometry group; false without a group.
bool projectPartIds(const Obj::Project* project, std::vector<unsigned int>& ids);
/// Whether the condition belongs to an MD study.
bool isInStudy(const Obj::ProjectObject& condition);
/// The members of the condition's study (empty without a study).
std::vector<Obj::ProjectObject*> studyMembers(const Obj::ProjectObject& condition);

/// "\"label\" ..." on the console's error level, state Error; returns Error.
int refuse(Fem::FemConditionBase& condition, const std::string& why);

}  // namespace Md
