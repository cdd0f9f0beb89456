/*
 * Turns condition rows into solver text in two main dialects: star cards for the Abaqus deck and
 * exclamation-mark cards in FrontISTR's syntax, beside a Nastran subcase and an APDL
 * result-reading block. The star writers convert units, refuse and warn through the shared deck
 * context, so setContext has to come before them; a refusal is handed back as the writer's result.
 * The exclamation-mark load writers either name an amplitude with the factor 1.0 or print the
 * row's own numbers, and add the condition's id to the caller's list once a card is out. The
 * solution-control functions write the analysis header from the case's settings and report the
 * kind of analysis through a flag.
 */
#include "AbaqusCtrlStructural.h"

#include "BCEntry.h"
#include "CAEBC.h"
#include "CAESet.h"
#include "kvUnitSentinel.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <map>

namespace kvCAE {

using namespace CcxText;

namespace {

// The type text is joined directly to the set name, so it has to bring its own leading blank.
void head(std::ofstream& out, unsigned id, const char* type, const char* keyword) {
  line(out, "** Name: " + setName(id) + type);
  line(out, keyword);
}

}  // namespace

// Writes nothing, leaves the flag as the caller set it and reports success.
bool AbaqusCtrlEigen::SolutionControlEigen(CAESet*, eAnalysisType, std::ofstream&, bool&) { return true; }

// Flags count from 0 and degrees of freedom from 1, and a data line names the first and last one
// it holds: imposed[2] gives "3, 3, 0.0" after the set name. The row's values are not read. A null
// row counts as nothing to write, not as a failure.
bool AbaqusCtrlStructural::write_constraints_fixed(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row) return true;
  head(out, id, " Type: Fixed Supported", "*BOUNDARY");
  for (std::size_t i = 0; i < row->imposed.size(); ++i)
    if (row->imposed[i]) line(out, setName(id) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 1) + ", 0.0");
  return true;
}

// Holds each imposed component at the row's value. A refusal can come after the keyword and
// earlier components have gone out, so on false the text already in the stream is no usable card.
bool AbaqusCtrlStructural::write_constraints_displacement(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row) return true;
  head(out, id, " Type: Displacement", "*BOUNDARY");
  for (std::size_t i = 0; i < row->imposed.size(); ++i) {
    if (!row->imposed[i]) continue;
    // The flags and values are separate vectors, so the index is checked before the value is read.
    // The unset marker is itself a finite number, which is why isfinite alone would let a blank
    // component through as a tiny displacement.
    if (i >= row->values.size() || !std::isfinite(row->values[i]) || kvUnit::isInvalidValue(row->values[i]))
      return ctx->refuse("the displacement of condition " + std::to_string(id) + " has no value for a fixed component");
    // Components 0 to 2 are translations and go through the length conversion; the later ones are
    // rotations and are written as stored.
    const double v = i < 3 ? ctx->units.value(kvUnit::kvqLength, row->values[i]) : row->values[i];
    line(out, setName(id) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 1) + ", " + number(v));
  }
  return true;
}

// Each imposed flag gives a zero whatever the row's values hold, so unlike
// write_constraints_rotation this has nothing to refuse.
bool AbaqusCtrlStructural::write_constraints_fixedrotation(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row) return true;
  head(out, id, " Type: Rotation", "*BOUNDARY");
  for (std::size_t i = 0; i < row->imposed.size(); ++i)
    if (row->imposed[i]) line(out, setName(id) + ", " + std::to_string(i + 4) + ", " + std::to_string(i + 4) + ", 0.");
  return true;
}

// The row holds rotations alone, at indices 0 to 2, while the solver numbers them after the three
// translations: index 1 is written as "5, 5". The values get no unit conversion.
bool AbaqusCtrlStructural::write_constraints_rotation(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row) return true;
  head(out, id, " Type: Rotation", "*BOUNDARY");
  for (std::size_t i = 0; i < 3; ++i) {
    if (!row->isImposed(i)) continue;
    if (i >= row->values.size() || !std::isfinite(row->values[i]) || kvUnit::isInvalidValue(row->values[i]))
      return ctx->refuse("the rotation of condition " + std::to_string(id) + " has no value for a fixed component");
    line(out, setName(id) + ", " + std::to_string(i + 4) + ", " + std::to_string(i + 4) + ", " + number(row->values[i]));
  }
  return true;
}

// A pressure that is not imposed, or a row without values, is no load and succeeds silently; an
// imposed one that is blank or not finite refuses the deck.
bool AbaqusCtrlStructural::write_bc_pressure(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row || !row->isImposed(0) || row->values.empty()) return true;
  if (!std::isfinite(row->values[0]) || kvUnit::isInvalidValue(row->values[0]))
    return ctx->refuse("the pressure of condition " + std::to_string(id) + " is blank or not a number");
  // The lookup of face sets is optional in the context, and without it the list is empty and the
  // pressure is refused just as for a condition without faces. This runs before the header is
  // written, so a refusal leaves no keyword without data.
  const std::vector<int> faces = ctx->faceSets ? ctx->faceSets(id) : std::vector<int>{};
  if (faces.empty()) return ctx->refuse("the pressure of condition " + std::to_string(id) + " has no faces in the mesh file");
  head(out, id, " Type: Pressure", "*DSLOAD");
  const std::string p = number(ctx->units.value(kvUnit::kvqPressure, row->values[0]));
  // Face number 0 stands for the set under its plain name; another number adds a suffix, so 3
  // gives the set name followed by "_S3". Each face set gets the same pressure.
  for (int k : faces) line(out, setName(id) + (k == 0 ? std::string() : "_S" + std::to_string(k)) + ", P, " + p);
  return true;
}

// Takes the whole condition instead of one row, because the node weights belong to the condition
// and the test for earlier loads looks at its other steps.
bool AbaqusCtrlStructural::write_bc_force(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out) {
  std::map<unsigned, double> weights;
  double total = 0.0;
  bc->getNodalValues(weights, total);
  BCEntry* row = bc->getBCEntry(step);
  // A row that does not hold exactly three values is passed over as no force, before its
  // components are indexed.
  if (!row || row->values.size() != 3) return true;
  for (double v : row->values)
    if (!std::isfinite(v)) return ctx->refuse("the force of condition " + std::to_string(id) + " is not a number");
  // A component left blank (the unset marker) carries no load.
  double F[3];
  for (unsigned c = 0; c < 3; ++c) F[c] = kvUnit::isInvalidValue(row->values[c]) ? 0.0 : row->values[c];
  // The total is the divisor of every node's share, so zero or a non-finite total must stop here.
  // A force that would be lost this way is warned about; a zero force loses nothing and passes
  // without a word.
  if (total == 0.0 || !std::isfinite(total)) {
    if (F[0] != 0.0 || F[1] != 0.0 || F[2] != 0.0)
      ctx->warn("the force of condition " + std::to_string(id) + " is not written: its load surface has no node weights");
    return true;
  }
  head(out, id, " Type: Force", "*CLOAD");
  // Each node takes its weight's part of the component: with a component of 100, a total of 4 and
  // a weight of 1, the node gets 25 before unit conversion. A zero component is normally left out,
  // but is written when an earlier step loaded it, since Abaqus carries a concentrated load into
  // later steps until it is changed.
  for (const auto& [node, w] : weights)
    for (unsigned c = 0; c < 3; ++c)
      if (F[c] != 0.0 || StepRowTests::loadedBefore(*bc, step, c))
        line(out, std::to_string(node) + ", " + std::to_string(c + 1) + ", " +
                      number(ctx->units.value(kvUnit::kvqForce, w * (F[c] / total))));
  return true;
}

// The step numbers the subcase, while the condition's id selects both the SPC and the LOAD set.
// The row is not used.
void AbaqusCtrlThermal::writeSubcaseTemperature(unsigned id, unsigned step, BCEntry*, std::ofstream& out) {
  line(out, "SUBCASE " + std::to_string(step));
  line(out, "$ Subcase name : Default");
  line(out, "   SUBTITLE=lc" + std::to_string(step));
  line(out, "   METHOD = 1");
  line(out, "   SPC = " + std::to_string(id));
  line(out, "   LOAD = " + std::to_string(id));
  line(out, "   THERMAL(SORT1,PRINT)=ALL");
  line(out, "   FLUX(SORT1,PRINT)=ALL");
}

// Fails before writing anything when the case or its result settings are absent. The transient
// flag is only ever raised here, so the caller has to start it at false.
bool AbaqusCtrlThermal::SolutionControlThermal(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient) {
  if (!set || !set->resultPart) return false;
  line(out, "!SOLUTION, TYPE=HEAT");
  line(out, "!WRITE, RESULT, FREQUENCY=" + std::to_string(set->resultPart->outputFrequency));
  unsigned substeps = 0, iterations = 0;
  double tolerance = 0.0;
  set->getConvergSettings(1, substeps, tolerance, iterations);
  // Only a static study gets its heat card here. A transient one just raises the flag, and other
  // kinds end after the two general lines, still with success.
  if (analysis == ANALYSIS_STATIC) {
    line(out, "!HEAT");
    line(out, " 0.0,,,," + std::to_string(iterations) + ", " + number(tolerance));
  } else if (analysis == ANALYSIS_TRANSIENT) {
    transient = true;
  }
  return true;
}

namespace {

// Shared body of the five heat writers, with one or two values per card. With an amplitude the row
// is not read and may be null; otherwise the row's numbers are printed without unit conversion, so
// two values of 10 and 300 follow the set name in that order.
void heatCard(unsigned id, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids, const char* keyword,
              unsigned values) {
  if (amplitude) {
    line(out, std::string(keyword) + (values == 2 ? ", AMP1=" + amp(id, 0) + ", AMP2=" + amp(id, 1) : ", AMP=" + amp(id, 0)));
    line(out, " " + setName(id) + (values == 2 ? ", 1.0, 1.0" : ", 1.0"));
  } else {
    // Leaving before the keyword also skips the push at the end, so the id list names only
    // conditions that have a card.
    if (!row || row->values.size() < values) return;  // no values to write
    line(out, keyword);
    std::string data = " " + setName(id);
    for (unsigned i = 0; i < values; ++i) data += ", " + number(row->values[i]);
    line(out, data);
  }
  ids.push_back(id);
}

}  // namespace

void AbaqusCtrlThermal::writeBCTemperature(unsigned id, bool a, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids) {
  heatCard(id, a, row, out, ids, "!FIXTEMP", 1);
}
void AbaqusCtrlThermal::writeBCHeatFlux(unsigned id, bool a, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids) {
  heatCard(id, a, row, out, ids, "!SFLUX", 1);
}
void AbaqusCtrlThermal::writeBCNodalHeatFlux(unsigned id, bool a, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids) {
  heatCard(id, a, row, out, ids, "!CFLUX", 1);
}
// Needs two values: a row with one gives no card, and the amplitude form names both amplitude 0
// and amplitude 1 of the condition.
void AbaqusCtrlThermal::writeBCHeatConvection(unsigned id, bool a, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids) {
  heatCard(id, a, row, out, ids, "!SFILM", 2);
}
void AbaqusCtrlThermal::writeBCHeatRadiation(unsigned id, bool a, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids) {
  heatCard(id, a, row, out, ids, "!SRADIATE", 2);
}

// For n = 3 a modal study reads "SET,1,3" and another one "SET,3,LAST". A null case is treated as
// not modal.
void writeApdlPostSteps(unsigned n, CAESet* set, std::ostream& out) {
  out << "/POST1\n";
  // The modes of a modal solve are the substeps of its one load step: SET,n alone would read the
  // last mode of load step n. Another solve's step n is read at its last substep; SET,LAST
  // alone would read the last set of the file, that of the last step.
  if (set && set->getAnalysisType() == ANALYSIS_MODAL)
    out << "! read mode " << n << " of the .rst file\nSET,1," << n << "\n";
  else
    out << "! read the last substep of step " << n << " from the .rst file\nSET," << n << ",LAST\n";
  out.flush();
}

// The dynamic flag is only raised, never cleared, so it has to come in as false. The visual flag
// matters to the modal branch alone, and a kind of analysis without a branch writes nothing and
// succeeds.
bool AbaqusCtrlStructural::SolutionControlStructural(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& dynamic,
                                                     bool visual) {
  if (!set || !set->resultPart) return false;
  const std::string f = std::to_string(set->resultPart->outputFrequency);
  switch (analysis) {
    case ANALYSIS_MODAL: {
      unsigned modes = 0, iterations = 60;
      double tolerance = 1e-8;
      set->getEigenSettings(modes, tolerance, iterations);
      line(out, "!WRITE, RESULT, FREQUENCY=" + f);
      if (visual) line(out, "!WRITE, VISUAL, FREQUENCY=" + f);
      line(out, "!SOLUTION, TYPE=EIGEN");
      line(out, "!EIGEN");
      line(out, std::to_string(modes) + ", " + number(tolerance) + ", " + std::to_string(iterations));
      return true;
    }
    case ANALYSIS_TRANSIENT:
      line(out, "!SOLUTION, TYPE=DYNAMIC");
      dynamic = true;
      // The flag and the solution line are already set when the transient block fails, so a false
      // result does not mean an untouched stream.
      return SolnCtrlStructuralTransient(set, out);
    case ANALYSIS_RESPONSE_SPECTRUM: {
      line(out, "!SOLUTION, TYPE=DYNAMIC");
      dynamic = true;
      unsigned count = 0;
      std::vector<double> ends;
      set->getLoadStepSettings(count, ends);
      unsigned first = 1, last = 5;
      set->getSpectrumResponseSettings(first, last);
      const std::string m = set->getMinitorTrans() ? "1" : "0";
      line(out, "!DYNAMIC");
      line(out, set->hasNonlinearity() ? "!DYNAMIC, TYPE=Nonlinear" : "!DYNAMIC, TYPE=Linear");
      line(out, "1, 2");
      // The list of times may hold fewer than two entries; a missing one is written as zero
      // instead of being read past the end.
      line(out, number(ends.size() > 0 ? ends[0] : 0.0) + ", " + number(ends.size() > 1 ? ends[1] : 0.0) + ", " +
                    std::to_string(count) + ", 0");
      line(out, "0.5, 0.25");
      line(out, "1, 1, 0, 0");
      line(out, "100000, 3121, 500");
      line(out, m + ", " + m + ", " + m + ", " + m + ", " + m + ", " + m);
      line(out, "!EIGENREAD");
      line(out, "eigen_0.log");
      line(out, std::to_string(first) + ", " + std::to_string(last));
      return true;
    }
    case ANALYSIS_STATIC:
      // Bonded contacts alone keep the linear solution; another contact or any nonlinearity
      // selects the nonlinear one.
      line(out, set->hasNonBondedContact() || set->hasNonlinearity() ? "!SOLUTION, TYPE=NLSTATIC" : "!SOLUTION, TYPE=STATIC");
      return true;
    default: return true;
  }
}

// Can fail after its first two lines are out, when the case has no solve settings or they yield no
// time line.
bool AbaqusCtrlStructural::SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out) {
  line(out, set->hasNonlinearity() ? "!DYNAMIC, TYPE=Nonlinear" : "!DYNAMIC, TYPE=Linear");
  line(out, " " + std::to_string(set->getTimeIntegration()) + ", 1");
  // The time line: start, end, number of increments and the increment of the analysis.
  double start = 0.0, end = 0.0, increment = 0.0;
  unsigned count = 1;
  // Without fixed time steps, one increment still steps the whole analysis: the smallest first
  // increment of the steps' own rules, in a whole number of increments up to the end time.
  if (!set->solvePart || !set->solvePart->getTimeLine(start, end, count, increment)) return false;
  line(out, " " + number(start) + ", " + number(end) + ", " + std::to_string(count) + ", " + number(increment));
  line(out, " 0.5, 0.25");
  line(out, " 1, 1, 0.0, 0.0");
  line(out, " 100000, 3121, 500");
  // One monitoring setting drives all six output switches of the line below.
  const std::string m = set->getMinitorTrans() ? "1" : "0";
  line(out, " " + m + ", " + m + ", " + m + ", " + m + ", " + m + ", " + m);
  return true;
}

namespace {
// The row must not be null; both callers check it. Every component gets a keyword of its own
// because it names its own amplitude: the second one uses amplitude index 1 but degree of freedom
// 2. Outside a transient study the value is an initial one, and an imposed component without a
// value is skipped.
void motion(const char* keyword, unsigned id, bool transient, BCEntry* row, std::ofstream& out) {
  for (unsigned k = 1; k <= 3; ++k) {
    if (!row->isImposed(k - 1)) continue;
    const std::string d = std::to_string(k);
    if (transient) {
      line(out, std::string(keyword) + ", TYPE=TRANSIT, AMP=" + amp(id, k - 1));
      line(out, " " + setName(id) + ", " + d + ", " + d + ", 1.0");
    } else if (k - 1 < row->values.size()) {
      line(out, std::string(keyword) + ", TYPE=INITIAL");
      line(out, " " + setName(id) + ", " + d + ", " + d + ", " + number(row->values[k - 1]));
    }
  }
}

// Runs over as many components as the row has flags, each with its own keyword. The gap is only
// extra blank space before the set name in the form without amplitude.
void pointForce(unsigned id, bool transient, BCEntry* row, std::ofstream& out, std::vector<unsigned>& loads, const char* gap) {
  bool any = false;
  for (std::size_t k = 1; k <= row->imposed.size(); ++k) {
    if (!row->imposed[k - 1]) continue;
    // Only the static form prints the row's value, so only there does a missing one drop the
    // component.
    if (!transient && k - 1 >= row->values.size()) continue;
    any = true;
    // FrontISTR's point load is "!CLOAD".
    if (transient) {
      line(out, _AbaSpaces + "!CLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, unsigned(k - 1)));
      line(out, _AbaSpaces2 + setName(id) + ", " + std::to_string(k) + ", 1.0");
    } else {
      line(out, _AbaSpaces + "!CLOAD, GRPID=" + std::to_string(id));
      line(out, _AbaSpaces2 + gap + setName(id) + ", " + std::to_string(k) + ", " + number(row->values[k - 1]));
    }
  }
  // Pushed once per condition however many components it has, and not at all when every component
  // was skipped.
  if (any) loads.push_back(id);
}
}  // namespace

void AbaqusCtrlStructural::writeBCVelocity(unsigned id, bool transient, BCEntry* row, std::ofstream& out) {
  if (row) motion("!VELOCITY", id, transient, row, out);
}
void AbaqusCtrlStructural::writeBCAcceleration(unsigned id, bool transient, BCEntry* row, std::ofstream& out) {
  if (row) motion("!ACCELERATION", id, transient, row, out);
}

// Writes only outside a transient study, and leaves the id list untouched: its parameter is
// unnamed.
void AbaqusCtrlStructural::writeBCTemperature(unsigned id, bool transient, BCEntry* row, std::ofstream& out,
                                              std::vector<unsigned>&) {
  if (transient || !row || !row->isImposed(0) || row->values.empty()) return;
  line(out, "!TEMPERATURE");
  line(out, " " + setName(id) + ", " + number(row->values[0]));
}

void AbaqusCtrlStructural::writeReferenceTemperature(double temperature, std::ofstream& out) {
  line(out, "!REFTEMP");
  line(out, " " + number(temperature));
}

void AbaqusCtrlStructural::writeBCForce(unsigned id, bool transient, BCEntry* row, std::ofstream& out, std::vector<unsigned>& loads) {
  if (row) pointForce(id, transient, row, out, loads, " ");
}
void AbaqusCtrlStructural::writeBCNodalForce(unsigned id, bool transient, BCEntry* row, std::ofstream& out,
                                             std::vector<unsigned>& loads) {
  if (row) pointForce(id, transient, row, out, loads, "");
}

void AbaqusCtrlStructural::writeRotationalVelocity(unsigned id, bool transient, BCEntry* row, std::ofstream& out,
                                                   std::vector<unsigned>& loads) {
  if (!row) return;
  if (transient) {
    line(out, "!DLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, 0));
    line(out, " " + setName(id) + ", CENT, 1.0");
    loads.push_back(id);
    return;
  }
  // The data line takes seven numbers together, so a shorter row gives no card instead of a
  // partial one. An empty flag list counts as nothing imposed, and neither case records the id.
  if (std::none_of(row->imposed.begin(), row->imposed.end(), [](bool b) { return b; }) || row->values.size() < 7) return;
  std::string data = " " + setName(id) + ", CENT";
  for (unsigned i = 0; i < 7; ++i) data += ", " + number(row->values[i]);
  line(out, "!DLOAD, GRPID=" + std::to_string(id));
  line(out, data);
  loads.push_back(id);
}

void AbaqusCtrlStructural::writeBodyAcceleration(unsigned id, bool transient, BCEntry* row, std::ofstream& out,
                                                 std::vector<unsigned>& loads) {
  if (!row) return;
  if (transient) {
    for (unsigned c = 0; c < 3; ++c) {
      line(out, "!DLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, c));
      line(out, " " + setName(id) + ", GRAV, 1.0");
    }
    loads.push_back(id);
    return;
  }
  // One imposed component is enough to write the card, which then uses all three values.
  if (!(row->isImposed(0) || row->isImposed(1) || row->isImposed(2)) || row->values.size() < 3) return;
  const double x = row->values[0], y = row->values[1], z = row->values[2];
  // The card wants a magnitude and a unit direction, not a vector: (3, 4, 0) becomes 5 with the
  // direction 0.6, 0.8, 0.
  const double g = std::sqrt(x * x + y * y + z * z);
  line(out, "!DLOAD, GRPID=" + std::to_string(id));
  // A zero vector has no direction and would divide by zero; it is written as four zeros and its
  // id is still recorded.
  line(out, " " + setName(id) + ", GRAV, " +
                (g > 0.0 ? number(g) + ", " + number(x / g) + ", " + number(y / g) + ", " + number(z / g) : std::string("0, 0, 0, 0")));
  loads.push_back(id);
}

// The one exclamation-mark writer here that converts units: its form without amplitude needs the
// deck context to be set.
void AbaqusCtrlStructural::writeBodyForce(unsigned id, bool transient, BCEntry* row, std::ofstream& out,
                                          std::vector<unsigned>& loads) {
  if (!row) return;
  static const char* labels[3] = {"BX", "BY", "BZ"};
  if (transient) {
    for (const char* label : labels) {
      line(out, "!DLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, 0));
      line(out, " " + setName(id) + ", " + label + ", 1.0");
    }
    loads.push_back(id);
    return;
  }
  // A card without data lines is no card: the keyword comes only with a component.
  std::vector<std::string> data;
  // Components that are not imposed or have no value are passed over: with the first and third
  // imposed, BX and BZ lines follow a single keyword.
  for (unsigned i = 0; i < 3; ++i)
    if (row->isImposed(i) && i < row->values.size()) data.push_back(" " + setName(id) + ", " + labels[i] + ", " + number(ctx->units.forcePerVolume(row->values[i])));
  if (data.empty()) return;
  line(out, "!DLOAD, GRPID=" + std::to_string(id));
  for (const std::string& d : data) line(out, d);
  loads.push_back(id);
}

}  // namespace kvCAE
