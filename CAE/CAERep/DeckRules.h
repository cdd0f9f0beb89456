#pragma once

// The rules every deck of the Nastran, APDL, Elmer and flow-solver writers keeps:
// - the folder is made, with its parents, from the very bytes the deck file is opened under;
// - the deck goes to a temporary file beside its target (DeckFile), renamed over it only when
//   every byte reached the disk, so a failed write keeps the previous deck as it was;
// - a folder that cannot be made, a file that cannot be opened, written or closed, and a
//   repository without an active case are errors with a reason, never an empty or half deck;
// - values are written in the case's deck unit system (DeckUnitSystem);
// - user names pass through CAETools::cleanName or CAETools::quotedName.
// A writer answers true or false and keeps the reason and its warnings for the case hub, which
// hands them on as the status of the deck operation.

#include "CAEEnums.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvCAE {

class BCEntry;
class CAEBC;
class CAERep;
class CAESet;
class DeckUnitSystem;

/// The reason and the warnings of one deck write.
struct DeckReport {
  std::string error;
  std::vector<std::string> warnings;

  /// Records the first reason why the deck cannot be written; answers false.
  bool refuse(const std::string& reason) {
    if (error.empty()) error = reason;
    return false;
  }
  void warn(const std::string& text) { warnings.push_back(text); }
  bool failed() const { return !error.empty(); }
  /// Shows the warnings on the console ("Warning: ...").
  void showWarnings() const;
};

namespace DeckRules {
/// Makes `folder` with all missing parents; false with the reason in the report.
bool makeFolder(const std::string& folder, DeckReport& report);
/// The message of a deck file that cannot be created.
std::string cannotOutput(const std::string& path);
/// The active case of the repository; null, with the reason in the report, when there is none.
CAESet* activeCase(CAERep* repository, const std::string& deck, DeckReport& report);
/// Why a deck other than CalculiX's cannot hold the case, empty when it can. A study solved by
/// CalculiX gives each load step a procedure of its own, but the other decks write the study's
/// analysis type only: a buckling step, a step built on eigenmodes (modal or steady-state
/// dynamics, complex frequency, Green functions) or a frequency step of a study that is not modal
/// would go out as a static or transient step. `deck` names the deck in the reason.
std::string unwrittenStep(const CAESet& set, const std::string& deck);
/// Why a transient heat study cannot go into `deck`, empty when it can: the solver integrates the
/// temperatures from their start values and starts every node that no initial temperature names
/// at 0 K, so the initial temperatures must cover every part. One on faces or other sub-shapes
/// names no part, and its nodes are not known here: such a case is left to the user.
std::string missingInitialTemperature(const CAESet& set, const std::string& deck);
/// What the initial temperatures of a study leave without a start value.
struct InitialTemperatureGap {
  bool noneAtAll = false;  ///< the study has no initial temperature
  std::string part;        ///< else the raw name of the first part none of them covers
};
/// The gap, nothing when an initial temperature acts on all bodies or on sub-shapes, or when they
/// cover every part.
std::optional<InitialTemperatureGap> initialTemperatureGap(const CAESet& set);
/// The lowest and the highest temperature that the study prescribes or starts from, in kelvin
/// (the deck's temperature unit; NaN when it gives none): its ambient temperature, its initial
/// temperatures, what its temperature conditions impose in any step and the ambient temperatures
/// of its convections and radiations (values left blank or no numbers are passed over). What a
/// heat-transfer step finds beyond them is not known before the run.
std::pair<double, double> temperatureSpan(const CAESet& set, const DeckUnitSystem& units);
/// Whether a part's material gives its elasticity or its density over temperature (an active
/// property of a table): a solver reads such a table at the nodes' temperature, which the CalculiX
/// and Abaqus readers take for absolute zero where the deck gives none.
bool readsTemperatureTables(const CAESet& set);
/// Why `deck`, which has no card for a temperature load, cannot hold the structural study, empty
/// when it can: a temperature condition that imposes a value in some step heats the part, and the
/// study solved without it would give neither its thermal expansion nor its thermal stress. The
/// reason names the first such condition.
std::string unwrittenTemperatureLoad(const CAESet& set, const std::string& deck);
/// Why a structural study cannot be written, empty when it can: a gravity, a body acceleration
/// or a rotational velocity loads a part by its material's density, and a part whose material
/// has no active density would take no load from it (the solvers stop where no material has
/// one, and solve such a part beside others as weightless). A load of 0 (or left blank) in every
/// step goes out as no card and weighs nothing, except a rotation in a deck that writes its card
/// at 0 as well (`restingRotationCard`, ccx's CENTRIF, which stops on no density). The reason
/// names the material, the part and the first such load reaching it; other physics give none.
std::string weightlessPart(const CAESet& set, bool restingRotationCard);
/// Why the heat equation cannot be solved on the study's parts, empty when it can: it conducts
/// heat through a part by its material's thermal conductivity (an isotropic one, or an
/// orthotropic one as well where `orthotropic` says the deck writes it) and, when `transient`,
/// stores heat in it by the density and a specific heat (per mass at constant pressure or volume,
/// or per volume); a material without an active one would conduct or store no heat in its part
/// (the solvers stop where no material has one, and solve such a part beside others so). `need`
/// names what takes them ("the heat transfer of load step 1"), to follow "which"; the reason
/// names the material, the part and the property.
std::string heatlessPart(const CAESet& set, bool transient, bool orthotropic, const std::string& need);
/// What a study of the physics and analysis takes from each part's density ("modal study needs
/// for its mass", "transient study needs for its inertia"), to follow "which the" in a refusal;
/// empty when it takes nothing (a structural modal or transient study takes it).
std::string densityNeed(ePhysicsType physics, eAnalysisType analysis);
/// Why `deck` cannot hold the study's loads, empty when it can. A force, nodal force, moment,
/// remote force, pressure, body force, body acceleration, gravity or rotational velocity that
/// applies a value other than 0 in some step is a load; `written` answers whether the deck has a
/// card for the kind (the condition is null for a body condition), and a load it has none for
/// would leave the study solved without it, with no or part of its displacement. A modal study
/// takes no loads; a load whose values are all 0 or left blank loads nothing. The reason names
/// the first such load.
std::string unwrittenLoad(const CAESet& set, const std::string& deck,
                          const std::function<bool(int kind, const CAEBC* condition)>& written);
/// The warnings of `deck`, whose dynamic steps ramp every load from none at the study's start,
/// for the loads of a transient structural study that a user's table sets at time 0 (its row 0):
/// there the load would run from that value over load step 1, which the deck does not take.
/// `written` picks the kinds the deck writes, as for unwrittenLoad; a gravity, which every row
/// holds, is none of them.
std::vector<std::string> untakenTimeZeroLoads(const CAESet& set, const std::string& deck,
                                              const std::function<bool(int kind, const CAEBC* condition)>& written);
/// Why `deck` cannot hold the study's supports, empty when it can. A spring of a stiffness other
/// than 0 in some step, a periodic condition, and a remote displacement or fixed rotation that
/// holds a component in some step support the structure; `written` answers whether the deck
/// carries the kind, and a support it does not would leave the structure solved free where it is
/// held (or with no solution at all), modal studies included. The reason names the first one.
std::string unwrittenSupport(const CAESet& set, const std::string& deck, const std::function<bool(int kind)>& written);
/// Why `deck`, which carries no imposed velocity or acceleration, cannot hold the transient
/// structural study, empty when it can: a velocity or acceleration condition that holds a
/// component in some step drives its face, which the study solved without it would leave free.
/// The reason names the first such condition.
std::string unwrittenMotion(const CAESet& set, const std::string& deck);
/// The first condition of a study of several load steps whose row changes after load step 1, as
/// the condition's quoted name and "changes in load step <s>", empty when every condition that
/// `counts` admits holds in each later step what it holds in step 1. A step without a row keeps
/// the row of the step before it. Boundary conditions are looked at, and body conditions as well
/// when `bodies` is set; `counts` answers by the condition's kind. Decks that write one set of
/// conditions for the whole study (the values of step 1) refuse a study this names, since every
/// later step would be solved with the conditions of step 1.
std::string changingCondition(const CAESet& set, bool bodies, const std::function<bool(int kind)>& counts);
/// How many equal substeps a transient load step of `length` takes so that none is longer than
/// the time step `timeStep` asked (both above 0), at least 1; a quotient within a millionth
/// above a whole number is that number (a time step of 1/7 s in 12 digits makes a second seven
/// substeps, not eight). A caller refuses a count beyond what its deck takes.
double substepsOfStep(double length, double timeStep);
/// The local time to the second in the date library's default form, "2024-Mar-05 14:07:09";
/// throws std::runtime_error when the local time cannot be worked out.
std::string timeStamp();
/// The release designation and version that banners carry: "<designation> (<version>)".
std::string release();
/// True when one of the first `count` values is other than 0 and not left blank (the unset
/// marker): the condition sets or loads something.
bool loads(const std::vector<double>& values, std::size_t count = std::size_t(-1));
/// The same for some step row of `steps`.
bool loads(const std::map<int, BCEntry*>& steps, std::size_t count = std::size_t(-1));
}  // namespace DeckRules

}  // namespace kvCAE
