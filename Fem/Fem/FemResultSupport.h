#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace Obj {
class Project;
class ProjectObject;
class Property;
}  // namespace Obj

namespace kvMsh {
class FEDisplayMesh;
}  // namespace kvMsh

namespace Fem {

class FemSolution;
class FemMeshGroup;

/// The kind of project a result or probe belongs to.
enum class ResultProjectKind { None, Fem, Md, Other };

/// What results and probes ask of the molecular-dynamics model, whose classes come later. Its
/// classes fill these entries at registration; empty entries answer as a model without it.
struct ResultProjectHooks {
  /// Whether the project is a molecular-dynamics project.
  std::function<bool(const Obj::Project& project)> isMdProject;
  /// The solved state of an MD solution.
  std::function<int(const Obj::ProjectObject& solution)> mdSolvedState;
  /// The result format of an MD solution's solved state.
  std::function<int(const Obj::ProjectObject& solution)> mdResultFormat;
  /// The set closest to the time in the project's MD study; false without a study.
  std::function<bool(const Obj::Project& project, double time, unsigned int& set)> mdFindClosedResultSet;
  /// The unit type of the time unit of the LAMMPS run an MD solution shows (seconds, micro- or
  /// nanoseconds); no unit (1) for the femtoseconds, picoseconds and reduced times that no unit
  /// type stands for.
  std::function<kvUnit::UnitType(const Obj::ProjectObject& solution)> mdTimeUnit;

  static ResultProjectHooks& instance();
};

ResultProjectKind resultProjectKind(const Obj::Project* project);

/// Whether a result or probe of the solved state, picked by time or frequency, goes by its
/// "Frequency" rather than its "Time": a structural modal analysis shows "Frequency" in place
/// of "Time", whichever solver ran it.
bool picksByFrequency(const Obj::Project* project, int solvedState);

/// A value that the result hub delivers in the unit system of the solution's deck, in the unit
/// `to` of the quantity. Values pass unchanged without a solution, with an unknown deck system,
/// for a quantity without a unit class and for the unset marker.
double deckValueInUnit(const FemSolution* solution, kvUnit::kvQuantity kind, kvUnit::UnitType to, double value);

/// The reverse: a value in the unit `from` in the unit system of the solution's deck.
double unitValueInDeck(const FemSolution* solution, kvUnit::kvQuantity kind, kvUnit::UnitType from, double value);

/// A set time of the solution's run, as the result hub holds it, in the time unit `to`: the
/// deck's time, and nanoseconds in a Palace transient run.
double setTimeInUnit(const FemSolution* solution, kvUnit::UnitType to, double value);

/// A time or frequency of the quantity `kind`, in the unit `from`, in the unit `to`; unchanged
/// where either is no unit of the quantity's class (a LAMMPS run's femtoseconds, say).
double quantityInUnit(kvUnit::kvQuantity kind, double value, kvUnit::UnitType from, kvUnit::UnitType to);

/// A frequency that Palace writes, in GHz, in the frequency unit `to`.
double palaceFrequencyInUnit(double gigahertz, kvUnit::UnitType to);

/// Which rows of a modal table are modes of the run, the modes listed as the result hub gives
/// them under the id (row i is mode i). The hub fills the gaps of the mode numbers with zeros,
/// and a FrontISTR log always holds a mode 0 of zeros that the solver never found: such rows
/// are no modes.
std::vector<bool> heldModeRows(unsigned int id, const std::vector<unsigned>& modes);

/// Whether the hub holds the set of the solution as a mode of a frequency step, its time the
/// mode's frequency (a CalculiX run's sets of modes, which its readers mark).
bool isFrequencyModeSet(const FemSolution* solution, unsigned int set);

/// The set of a modal run whose mode frequency is closest to `frequency`, given in the unit
/// `unit`: of the modes of the run's modal log, or, for a CalculiX run, of the sets the hub holds
/// as modes of its frequency steps, each with its mode's frequency. False when the hub knows no
/// mode of the solution.
bool closestModeSet(const FemSolution* solution, double frequency, kvUnit::UnitType unit, unsigned int& set);

/// The solver's node id of each node of the mesh the project's mesh group shows, by position
/// (0 for a node of a part the solver's mesh leaves out); empty where the group shows no mesh
/// or its part meshes do not make it up node for node.
std::vector<unsigned> shownMeshSolverNodeIds(const Obj::Project* project);

/// The offset of each part's node ids in the solver mesh that the solution's results were solved
/// on (a part's node is its data mesh id moved by it; a part that mesh leaves out has none): those
/// of the run's deck where the solution knows them, else those of the mesh of the solver its
/// solved state names (the study may name another since), else of the study's own solver mesh. A
/// deck of another solver written since numbers by its own mesh, not by the run's.
std::map<unsigned int, unsigned int> solvedNodeOffsets(const FemSolution& solution);
/// The same for the study's own solver mesh (the last deck's where the study names no solver):
/// results not known to come from a run of this session.
std::map<unsigned int, unsigned int> studySolverNodeOffsets(const Obj::Project& project, const FemMeshGroup& group);

/// The solver node ids that a FrontISTR run of the solution holds no solved value at, as our
/// solver program writes them: the face and volume centres that its mesh leaves to no element
/// (SolverMesh::frontistr_element). Empty where there are none, or where the mesh the group shows
/// is no longer the one the run was solved on.
std::vector<unsigned> frontIstrUnsolvedNodeIds(const FemSolution& solution);
/// Notes a solution made or destroyed: the result hub asks the live solutions which nodes of
/// their FrontISTR runs hold no solved value (frontIstrUnsolvedNodeIds) as it reads their results.
void noteLiveSolution(FemSolution* solution, bool live);

/// Lends the mesh the project's mesh group shows to the result hub as the solution's
/// undeformed result mesh for as long as it lives, where the hub holds none: the exports of
/// the hub write the results on that mesh and fail without one. The hub's results are in the
/// lengths of the solver's deck and the mesh in the session's: where the two differ, the hub
/// gets a copy of the mesh in the deck's lengths, so that a file holds one length throughout,
/// and the solver's node ids of its nodes (shownMeshSolverNodeIds), by which the exports place
/// each set's values on its nodes.
/// The loan ends with the object, so that no mesh the group replaces later is left in the hub.
/// Nothing is lent where the group's mesh is no longer the one the solution's results were
/// solved on: the values would land on other nodes.
class ResultMeshLoan {
 public:
  explicit ResultMeshLoan(FemSolution* solution);
  ~ResultMeshLoan();
  ResultMeshLoan(const ResultMeshLoan&) = delete;
  ResultMeshLoan& operator=(const ResultMeshLoan&) = delete;
  /// True, with the reason on the console as the failure to export `target`, when the results
  /// are of another mesh than the group's.
  bool refused(const QString& target) const;

 private:
  unsigned int mId = 0;
  bool mLent = false;
  bool mOtherMesh = false;
  std::unique_ptr<kvMsh::FEDisplayMesh> mScaled;
};

/// A print of the nodes of the mesh the project's mesh group shows (their number, ids and
/// places), which results are the values of; 0 without such a mesh.
std::uint64_t shownMeshPrint(const Obj::Project* project);

/// The set of a run whose sets are output frames over time (an OpenRadioss run's animation
/// frames, a Palace transient run's, the time increments of a FrontISTR transient heat run)
/// whose time is closest to `time`, given in the unit `unit`,
/// of the sets the hub holds with their times. False for a run whose sets are its load steps,
/// and when the hub knows no set time of the solution.
bool closestFrameSet(const FemSolution* solution, double time, kvUnit::UnitType unit, unsigned int& set);

/// The time, in seconds, that the run gives its set `set`, or where `frequency`, the frequency
/// of the mode that the set is, in hertz. False for a solution not solved, when the hub knows
/// none, when the set is a mode where a time is asked for or the other way round, and for the
/// sets of a Palace run other than its transient one's (numbers or frequencies of a sweep, not
/// times).
bool setTimeOrFrequency(const FemSolution* solution, unsigned int set, bool frequency, double& value);

/// The set a typed "Set Number" picks: the number itself from 0 to 4294967294, and 4294967295,
/// the number of no set, for any other (a larger number was cut to its low bits and picked a
/// set of the run: 4294967297 showed set 1).
unsigned int pickedSet(long number);

/// What a change of "Suppressed" of a result or probe tells its solution and project: the
/// object is modified and touched, and its parent and project learn of the change. Unlike a
/// condition's, it leaves the solution as solved as it was: hiding a view of the results
/// changes nothing of the model they were solved for.
void noteResultSuppression(Obj::ProjectObject& object, const Obj::Property* property);

/// The marker of an unset user limit and of a missing per-set extreme.
double resultUnsetValue();
bool isResultUnset(double value);

}  // namespace Fem
