#pragma once

// The structural cards of the FrontISTR analysis control file: solution control, initial
// velocities and accelerations, the reference and load temperatures, loads and constraints.
// In the value form (static and modal studies) every card of a condition in load step s carries
// the group id of that step (see groupId), which the step's "!STEP" card lists; in the amplitude
// form (dynamic studies) a card names the amplitude that carries the history. Values are written
// in the deck's units. A writer answers false when the deck must not be written; the reason is
// then in the context.

#include "CalculiXCtrlBase.h"
#include "CAETypes.h"
#include "FrontCtrlBase.h"

#include <fstream>
#include <map>
#include <vector>

namespace kvCAE {

class CAEBC;
class CAEBodyC;
class CAEIC;
class CAESet;

using GroupMap = std::map<unsigned, std::vector<unsigned>>;

class FrontCtrlStructural : public FrontCtrlBase {
 public:
  void setContext(CcxDeckContext* context) { ctx = context; }

  /// The group id of a condition's value-form cards in load step `step`: id × 1000 + step, so
  /// that no two steps, and no two conditions, share one. False when it does not fit FrontISTR's
  /// 32-bit group numbers or the step is not below 1000.
  static bool groupId(unsigned id, unsigned step, unsigned& group);
  /// True when a solution card's convergence tolerance is a finite number and its iteration
  /// limit a count FrontISTR takes (a negative limit of the case reads back as a huge one);
  /// otherwise false, with `what` and the reason in the context.
  static bool usableConvergence(CcxDeckContext& ctx, const std::string& what, double tolerance, unsigned iterations);
  /// The "FREQUENCY=" value of the !WRITE cards for the case's output frequency. FrontISTR reads
  /// it as a 32-bit integer: one beyond, which the model keeps up to 4294967295, would turn
  /// negative there, and goes out as the largest integer, as far beyond any count of increments,
  /// so that the last increment alone is written as asked.
  static std::string outputFrequency(unsigned frequency);

  bool SolutionControlStructural(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient, bool flag);
  bool SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out);
  bool writeICVelocity(const std::vector<CAEIC*>& ics, std::ofstream& out);
  bool writeICAcceleration(const std::vector<CAEIC*>& ics, std::ofstream& out);
  void writeReferenceTemperature(double temperature, std::ofstream& out);
  /// A temperature of a structural study: the thermal load of each step ("!TEMPERATURE").
  bool writeBCTemperature(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& loads);

  bool writeBCForce(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCNodalForce(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCPressure(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCSpring(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBodyForce(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBodyAcceleration(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& groups);
  bool writeRotationalVelocity(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& groups);

  bool writeBCFixed(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCDisplacement(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCFixedRotation(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCVelocity(unsigned id, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeBCAcceleration(unsigned id, bool transient, CAEBC* bc, std::ofstream& out);

 private:
  bool group(unsigned id, unsigned step, unsigned& g);
  /// The constraint family: components [first, last) of the row's flags, degree of freedom
  /// offset, and the value column (null: the literal "0.0").
  bool constraint(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups, unsigned first,
                  unsigned last, unsigned amplitudeLast, unsigned dofOffset, bool values);
  /// Initial-condition cards under `header`; `allNodes` begins the line of a condition on every node.
  bool initial(const std::vector<CAEIC*>& ics, std::ofstream& out, BCType type, const char* header,
               kvUnit::kvQuantity quantity, const char* allNodes = " NGALL, ");
  friend class ElmerCtrlStructural;
  CcxDeckContext* ctx = nullptr;
};

}  // namespace kvCAE
