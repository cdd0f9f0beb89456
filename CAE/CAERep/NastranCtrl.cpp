// The Nastran helpers: subcase blocks and the one-row cards of the FrontISTR family.

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "FrontCtrlThermal.h"
#include "NastranCtrlStructural.h"
#include "NastranCtrlThermal.h"

namespace kvCAE {

namespace {
// Flushes after each line, so the text written so far has left the stream's buffer before the next
// writer, here or in the FrontISTR family, uses the same stream.
void line(std::ofstream& out, const std::string& text) { out << text << "\n" << std::flush; }

// The opening lines shared by the structural and thermal blocks; the caller must add its output
// requests right after it, as they belong to the SUBCASE opened here. A set number of 0 becomes a
// "$" comment, while an `nlparm` of 0 leaves no line at all. Subcase 2 with SPC set 5 and load set
// 0 gives "SUBCASE 2", "SUBTITLE=lc2", "SPC = 5" and "$  no load set".
void subcaseHead(std::ofstream& out, unsigned subcase, unsigned spcSet, unsigned loadSet, unsigned nlparm) {
  line(out, "SUBCASE " + std::to_string(subcase));
  line(out, "$ Subcase name : Default");
  line(out, "   SUBTITLE=lc" + std::to_string(subcase));
  line(out, "   METHOD = 1");
  line(out, spcSet ? "   SPC = " + std::to_string(spcSet) : std::string("$  no constraint set"));
  line(out, loadSet ? "   LOAD = " + std::to_string(loadSet) : std::string("$  no load set"));
  if (nlparm) line(out, "   NLPARM = " + std::to_string(nlparm));
}
}  // namespace

// The fallback context is in SI units and serves until setContext() supplies a deck's own, so
// context() never returns null.
NastranCtrlBase::NastranCtrlBase() : own(new CcxDeckContext) { own->units = DeckUnitSystem::si(); }
NastranCtrlBase::~NastranCtrlBase() = default;

// Wraps a single row as a condition with two steps, the form that the FrontISTR writers take. A
// null row still yields a condition, but one without steps, which is why the callers test the row
// first.
std::unique_ptr<CAEBC> NastranCtrlBase::oneStep(unsigned key, BCType type, const BCEntry* row) {
  std::unique_ptr<CAEBC> bc(new CAEBC(key));
  bc->setCombo(key, "", type, 3);
  if (!row) return bc;
  // Step 0 has the shape of the row with nothing imposed and all values zero: a row holding 5, 0,
  // 2 gets 0, 0, 0 here. The row itself must go in as step 1, because collect() looks up the ids
  // of that step.
  bc->addStep(0, new BCEntry(0.0, std::vector<bool>(row->imposed.size(), false), std::vector<double>(row->values.size(), 0.0),
                             row->valType, row->subType));
  bc->addStep(1, new BCEntry(row));
  return bc;
}

// Does the same as oneStep() for the writers that take a CAEBodyC; the step layout must stay the
// same in both.
std::unique_ptr<CAEBodyC> NastranCtrlBase::oneStepBody(unsigned key, BCType type, const BCEntry* row) {
  std::unique_ptr<CAEBodyC> bc(new CAEBodyC(key));
  bc->setCombo(key, "", type, 0);
  if (!row) return bc;
  bc->addStep(0, new BCEntry(0.0, std::vector<bool>(row->imposed.size(), false), std::vector<double>(row->values.size(), 0.0),
                             row->valType, row->subType));
  bc->addStep(1, new BCEntry(row));
  return bc;
}

// Returns true so that a missing row counts as a warning, not as a failed write. The caller's id
// list stays as it was.
bool NastranCtrlBase::skipped(unsigned key) {
  context()->warn("condition " + std::to_string(key) + " has no step row: no card is written");
  return true;
}

// Appends without clearing, so one list can gather the ids of several conditions; duplicates are
// kept. If the writer recorded nothing under step 1, the list is unchanged.
void NastranCtrlBase::collect(const GroupMap& groups, std::vector<unsigned>& list) {
  auto it = groups.find(1);
  if (it != groups.end()) list.insert(list.end(), it->second.begin(), it->second.end());
}

// Structural ---------------------------------------------------------------------------------

void NastranCtrlStructural::writeSubcase(unsigned subcase, unsigned spcSet, unsigned loadSet, std::ofstream& out,
                                         unsigned nlparm) {
  subcaseHead(out, subcase, spcSet, loadSet, nlparm);
  line(out, "   VECTOR(SORT1,REAL)=ALL");
  line(out, "   SPCFORCES(SORT1,REAL)=ALL");
  // PLOT has the stresses computed for the results without printing them.
  line(out, "   STRESS(PLOT,SORT1,REAL,VONMISES,BILIN)=ALL");
}
// The key serves as both set numbers: key 7 in subcase 2 gives "SPC = 7" and "LOAD = 7". The row
// is not read, and no NLPARM line appears, since `nlparm` keeps its default of 0.
void NastranCtrlStructural::writeSubcaseFixed(unsigned key, unsigned subcase, const BCEntry*, std::ofstream& out) {
  writeSubcase(subcase, key, key, out);
}
void NastranCtrlStructural::writeSubcaseBoundary(unsigned key, unsigned subcase, const BCEntry* row, std::ofstream& out) {
  writeSubcaseFixed(key, subcase, row, out);
}
void NastranCtrlStructural::writeSubcaseForce(unsigned key, unsigned subcase, const BCEntry* row, std::ofstream& out) {
  writeSubcaseFixed(key, subcase, row, out);
}
void NastranCtrlStructural::writeSubcaseNodalForce(unsigned key, unsigned subcase, const BCEntry* row, std::ofstream& out) {
  writeSubcaseFixed(key, subcase, row, out);
}

// Hands over the context on each call, because setContext() may have switched decks since the last
// one. Reach the writer through here, not through `frontWriter`, or it may use the units and
// warnings of an earlier deck.
FrontCtrlStructural& NastranCtrlStructural::front() {
  frontWriter.setContext(context());
  return frontWriter;
}

bool NastranCtrlStructural::SolutionControlStructural(CAESet* set, eAnalysisType analysis, std::ofstream& out,
                                                      bool& transient, bool visual) {
  return front().SolutionControlStructural(set, analysis, out, transient, visual);
}
bool NastranCtrlStructural::SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out) {
  return front().SolnCtrlStructuralTransient(set, out);
}
void NastranCtrlStructural::writeReferenceTemperature(double temperature, std::ofstream& out) {
  front().writeReferenceTemperature(temperature, out);
}

// `kind` picks the wrapper and `writer` the FrontISTR method, so the condition type can stay
// BC_UNDEFINED. The group map is local to the call, which keeps ids of earlier conditions out. Ids
// are collected even when the writer returns false.
#define KV_ONE_ROW(method, kind, writer)                                                                               \
  bool NastranCtrlStructural::method(unsigned key, bool transient, const BCEntry* row, std::ofstream& out,              \
                                     std::vector<unsigned>& ids) {                                                      \
    if (!row) return skipped(key);                            \
    auto bc = kind(key, BC_UNDEFINED, row);                                                                            \
    GroupMap groups;                                                                                                   \
    const bool ok = front().writer(key, transient, bc.get(), out, groups);                                             \
    collect(groups, ids);                                                                                              \
    return ok;                                                                                                         \
  }

KV_ONE_ROW(writeBCTemperature, oneStep, writeBCTemperature)
KV_ONE_ROW(writeBCFixed, oneStep, writeBCFixed)
KV_ONE_ROW(writeBCFixedRotation, oneStep, writeBCFixedRotation)
KV_ONE_ROW(writeBCDisplacement, oneStep, writeBCDisplacement)
KV_ONE_ROW(writeBCNodalForce, oneStep, writeBCNodalForce)
KV_ONE_ROW(writeBCForce, oneStep, writeBCNodalForce)  // the force on its node group, as a nodal force
KV_ONE_ROW(writeBCPressure, oneStep, writeBCPressure)
KV_ONE_ROW(writeRotationalVelocity, oneStepBody, writeRotationalVelocity)
KV_ONE_ROW(writeBodyAcceleration, oneStepBody, writeBodyAcceleration)
KV_ONE_ROW(writeBodyForce, oneStepBody, writeBodyForce)
#undef KV_ONE_ROW

bool NastranCtrlStructural::writeBCVelocity(unsigned key, bool transient, const BCEntry* row, std::ofstream& out) {
  if (!row) return skipped(key);
  // Unlike the macro's methods, this one and writeBCAcceleration() set the real condition type and
  // report no group ids.
  auto bc = oneStep(key, BC_VELOCITY, row);
  return front().writeBCVelocity(key, transient, bc.get(), out);
}
bool NastranCtrlStructural::writeBCAcceleration(unsigned key, bool transient, const BCEntry* row, std::ofstream& out) {
  if (!row) return skipped(key);
  auto bc = oneStep(key, BC_ACCELERATION, row);
  return front().writeBCAcceleration(key, transient, bc.get(), out);
}

// Thermal ------------------------------------------------------------------------------------

NastranCtrlThermal::NastranCtrlThermal() : frontWriter(new FrontCtrlThermal) {}
// Defined here because the header only declares FrontCtrlThermal, and the unique_ptr needs the
// complete type to delete it.
NastranCtrlThermal::~NastranCtrlThermal() = default;

FrontCtrlThermal& NastranCtrlThermal::front() {
  frontWriter->setContext(context());
  return *frontWriter;
}

void NastranCtrlThermal::writeSubcase(unsigned subcase, unsigned spcSet, unsigned loadSet, std::ofstream& out,
                                      unsigned nlparm, unsigned initialSet) {
  subcaseHead(out, subcase, spcSet, loadSet, nlparm);
  // Written only on request: an `initialSet` of 4 gives "TEMPERATURE(INITIAL) = 4", and 0 gives no
  // line.
  if (initialSet) line(out, "   TEMPERATURE(INITIAL) = " + std::to_string(initialSet));
  line(out, "   THERMAL(SORT1,PRINT)=ALL");
  line(out, "   FLUX(SORT1,PRINT)=ALL");
}

// The key names both the SPC and the LOAD set, and the block asks for neither an NLPARM card nor
// an initial temperature set.
void NastranCtrlThermal::writeSubcaseTemperature(unsigned key, unsigned subcase, const BCEntry*, std::ofstream& out) {
  writeSubcase(subcase, key, key, out);
}

bool NastranCtrlThermal::SolutionControlThermal(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient) {
  return front().SolutionControlThermal(set, analysis, out, transient);
}

// One parameter is enough here, as each method calls the FrontCtrlThermal method of its own name;
// a method added to the list below must exist there with the same arguments.
#define KV_ONE_ROW(method)                                                                                   \
  bool NastranCtrlThermal::method(unsigned key, bool transient, const BCEntry* row, std::ofstream& out,       \
                                  std::vector<unsigned>& ids) {                                              \
    if (!row) return skipped(key);                  \
    auto bc = oneStep(key, BC_UNDEFINED, row);                                                               \
    GroupMap groups;                                                                                         \
    const bool ok = front().method(key, transient, bc.get(), out, groups);                                   \
    collect(groups, ids);                                                                                    \
    return ok;                                                                                               \
  }

KV_ONE_ROW(writeBCHeatConvection)
KV_ONE_ROW(writeBCHeatRadiation)
KV_ONE_ROW(writeBCHeatFlux)
KV_ONE_ROW(writeBCNodalHeatFlux)
KV_ONE_ROW(writeBCTemperature)
#undef KV_ONE_ROW

}  // namespace kvCAE
