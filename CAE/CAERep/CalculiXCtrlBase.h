#pragma once

// The root of the CalculiX card writers and what they share while one deck is written: the
// deck's units, the face sets the mesh file defines for each condition, and the warnings and the
// reason of a refusal that the deck writer reports.

#include "BCEntry.h"
#include "DeckRules.h"
#include "DeckUnitSystem.h"

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace kvCAE {

/// Keyword lines of the CalculiX and Abaqus cards are indented by four blanks, data lines by eight.
extern const std::string _AbaSpaces;
extern const std::string _AbaSpaces2;

struct CcxDeckContext : DeckReport {
  DeckUnitSystem units;
  /// The face labels (1 to 6) of the per-face surfaces "ID_<id>_S<k>" that the mesh file defines
  /// for a condition; 0 stands for one surface "ID_<id>" holding faces of any label. Empty when
  /// the condition has no faces in the mesh.
  std::function<std::vector<int>(unsigned)> faceSets;
  /// The elements of the per-face surface "ID_<id>_S<k>" of the mesh file, for the cards that
  /// take elements but no surfaces (ccx's *RADIATE counts no surface and stops). Empty when not
  /// known: the card then names the surface.
  std::function<std::vector<unsigned>(unsigned, int)> faceElements;
  /// The nodes of the node set "ID_<id>" of the mesh file, for the cards that make elements of
  /// their own on a condition's nodes; empty when the mesh file defines no such set.
  std::function<std::vector<unsigned>(unsigned)> nodeSet;
  /// The largest element id of the mesh file: elements that the deck makes come after it.
  unsigned long long lastElement = 0;
  /// How long the step being written lasts.
  double stepDuration = 1.0;
  /// The amplitude that the load cards of the condition being written name (their keyword
  /// lines take ", AMPLITUDE=" and it); empty for none.
  std::string loadAmplitude;
  /// In a modal dynamic step, the row of the step before, from whose values the prescribed
  /// displacement being written runs to the step's own over the step (ccx prescribes it at once,
  /// at its value, otherwise); null for none.
  const BCEntry* rampStart = nullptr;
  /// The solid parts of a case that also holds shells, beams or trusses (empty otherwise). ccx
  /// expands those into volumes of their thickness or section, so a body force per volume on all
  /// elements would load them too, beyond the total that was spread over the solid volume.
  std::vector<unsigned> solidParts;
  bool lowerDimensionalParts = false;
  /// The nodes of the mesh file's beam and shell elements, the only ones with rotations, sorted;
  /// none when the mesh file was not read.
  std::optional<std::vector<unsigned>> rotationNodes;
  /// Whether the nodes of the condition `id`'s node set have rotations: all of them are nodes of
  /// beams or shells in the mesh file. Where the mesh file or the set is not known, `caseWide`
  /// (the condition lies on a shell, or the case holds beams) decides.
  bool rotationsAt(unsigned id, bool caseWide) const;
};

namespace CcxText {
/// A real for a card: 12 significant digits, C locale, at most 20 characters.
std::string number(double value);
/// One line, ended and flushed.
void line(std::ofstream& out, const std::string& text);
/// "ID_" and the id.
std::string setName(unsigned id);
/// The amplitude of component `c` of condition `id` that the mesh file defines: "AMP_<id>_<c>".
std::string amp(unsigned id, unsigned c);
/// A user's name for a comment line: no control characters.
std::string comment(const std::string& name);
}  // namespace CcxText

class CAEBC;
class CAEIC;
class CAESolve;

/// The time line of a step with a time period, in the deck's seconds: "first increment, duration"
/// and, where the substep rules give them, ", smallest, largest" increment. The largest increment
/// caps what ccx and Abaqus grow the increment to, so a step of fixed substeps keeps them.
struct StepTimeLine {
  double increment = 0.1;
  double duration = 1.0;
  std::string text;
  /// How many increments the step may take: CalculiX and Abaqus stop a step after 100 unless its
  /// step card allows more (INC=).
  unsigned long long increments = 1;
  /// Whether INC= can carry them: CalculiX and Abaqus read it as a 32-bit integer, and ccx stops
  /// on the card of a count past 2147483647.
  bool countable() const { return increments <= 2147483647ull; }
};
/// The time line of load step `s` (from 1) of the solve part, with times from the case's unit
/// (microseconds or nanoseconds in the time-scaled systems) in seconds.
StepTimeLine stepTimeLine(const CAESolve& solve, unsigned s, const DeckUnitSystem& units);
class CAESet;
/// True when load step `s` (from 1) of the case goes out as a nonlinear step: with the case's
/// nonlinearity, with large deformation asked for, as a static step after a heat-transfer step,
/// and as a static step in a run of static steps after one with large deformation (no
/// perturbation step between), all of which ccx solves as nonlinear ones. Its static (or Green) procedure then carries its
/// time line and ccx runs it over that period; a linear static step carries none, and ccx runs
/// it in one increment of period 1.
bool ccxNonlinearStep(const CAESet& set, unsigned s);

/// What the load-step rows of a condition prescribe, for the decks that cannot carry all of it.
namespace StepRowTests {
/// True when a load-step row (step 1 on) imposes a rotation (components 3 to 5).
bool imposesRotation(const CAEBC& bc);
/// True when component `c` of the row is imposed: the row has a value for it (0 and a NaN
/// count) and its flag, where the row has one, is set. A free component keeps its shown value
/// beside a clear flag and imposes nothing.
bool imposes(const BCEntry& row, std::size_t c);
/// True when component `c` of the row is prescribed: imposed, and its value is not 0.
bool prescribes(const BCEntry& row, std::size_t c);
/// True when a load-step row prescribes any of the components 0 to `count` - 1.
bool prescribesAny(const CAEBC& bc, std::size_t count);
/// True when a load-step row imposes any of the components 0 to `count` - 1, at 0 or not: for a
/// condition on the motion, as a velocity, that holds a component it imposes at 0 at rest.
bool imposesAny(const CAEBC& bc, std::size_t count);
/// True when component `c` carried a load (a value other than 0) in a load step before `step`.
/// The solver keeps a concentrated load into the following steps until a step sets it anew, so
/// such a component is written as zero once it is free of load.
bool loadedBefore(const CAEBC& bc, unsigned step, std::size_t c);
/// The load step whose row a condition follows in step `s`: its own, or else that of the latest
/// step before it that has one (the solver keeps a boundary that a step does not name); 0 for none.
unsigned rowStep(const CAEBC& bc, unsigned s);
/// Warns when a fixed support or displacement imposes rotations and the set has neither shells
/// under it nor beams: the nodes of solid elements have none. `effect` says what the solver does
/// with them ("are ignored by CalculiX").
void warnRotationsOnSolids(CcxDeckContext& context, const CAEBC& bc, bool shellsOrBeams, const std::string& effect);
/// True when a load-step row (step 1 on) loads a rotation: a moment (components 3 to 5) that is
/// given and not 0.
bool loadsRotation(const CAEBC& bc);
/// Why a nodal force cannot go into the deck of `solver`: its moment acts on a set with neither
/// shells under it nor beams, whose nodes (those of solid elements) have no rotations, and the
/// solver would drop the moment without a word (ccx runs such a deck to exit 0, the moment
/// moving nothing). Empty when it can.
std::string momentOnSolids(const CAEBC& bc, bool shellsOrBeams, const std::string& solver);
/// Refuses, with the reason of momentOnSolids, a nodal force that puts a moment on solids. False
/// when refused.
bool refuseMomentsOnSolids(DeckReport& report, const CAEBC& bc, bool shellsOrBeams, const std::string& solver);
}  // namespace StepRowTests

class CalculiXCtrlBase {
 public:
  CalculiXCtrlBase() = default;
  ~CalculiXCtrlBase() = default;
  /// The context of the deck being written; the card writers need one before they write.
  void setContext(CcxDeckContext* context) { ctx = context; }

 protected:
  /// False, refusing the deck, for an initial condition (`kind`, as "initial velocity") whose
  /// card would name a node set the mesh file does not hold: it holds those of initial conditions
  /// on bodies only, and ccx stops on a set it does not know.
  bool initialSetHeld(const CAEIC& ic, const std::string& kind) const;

  CcxDeckContext* ctx = nullptr;
};

}  // namespace kvCAE
