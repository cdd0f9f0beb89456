#include "ElmerControl.h"

#include "CAEBCS.h"
#include "CAEBodyC.h"
#include "CAEConstants.h"
#include "CAEContact.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEEquation.h"
#include "CAEICS.h"
#include "CAERep.h"
#include "CAEResult.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAESystem.h"
#include "CAETools.h"
#include "CCaeHub.h"
#include "CaseMaterialAccess.h"
#include "DeckFile.h"
#include "ElmerCtrlStructural.h"
#include "DeckUnits.h"
#include "ExceptionHandler.h"
#include "kvUnitSentinel.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

namespace kvCAE {

namespace {

void line(std::ofstream& out, const std::string& text) { out << text << "\n" << std::flush; }

/// A value with the digits of the case (twelve significant digits), as the boundary conditions
/// have them: six cut a time step of 1/3 s to 0.333333, and its load step ended short.
std::string number(double v) { return CcxText::number(v); }

/// True when a solver of the input solves the heat equation (defined below).
bool solvesHeat(CAESet* set);
/// True when a solver of the input has the Temperature variable (defined below).
bool hasTemperature(CAESet* set);
/// The temperature the body of a part starts at by its Initial Condition section, in the case's
/// units; NaN when its section gives none (defined below).
double initialTemperatureOf(CAESet* set, unsigned partId, const CAEDC& dc);

}  // namespace

ElmerControl::ElmerControl()
    : materialWriter(new ElmerCtrlMaterial), structuralWriter(new ElmerCtrlStructural), thermalWriter(new ElmerCtrlThermal),
      emWriter(new ElmerCtrlEM), cfdWriter(new ElmerCtrlCFD) {
  structuralWriter->setContext(&context);
  thermalWriter->setContext(&context);
  emWriter->setContext(&context);
  cfdWriter->setContext(&context);
}

ElmerControl::~ElmerControl() {
  delete materialWriter;
  delete structuralWriter;
  delete thermalWriter;
  delete emWriter;
  delete cfdWriter;
}

bool ElmerControl::writeScripts(const QString& directory, CAERep* repository) {
  return writeScripts(directory.toUtf8().toStdString(), repository);
}

bool ElmerControl::writeScripts(const std::string& directory, CAERep* repository) {
  context = CcxDeckContext{};
  if (!DeckRules::makeFolder(directory, context)) return false;
  return WriteControlFile(directory, repository);
}

bool ElmerControl::WriteControlFile(const std::string& directory, CAERep* repository) {
  // Each write starts afresh: a reason or warning of a write before it is none of this one's.
  context = CcxDeckContext{};
  const std::string path = directory + "/" + fileName();
  CAESet* set = DeckRules::activeCase(repository, "an Elmer input file", context);
  if (!set) return false;
  if (const std::string why = DeckRules::unwrittenStep(*set, "the Elmer input file"); !why.empty()) return context.refuse(why);
  // Its boundary conditions and body forces hold the values of load step 1 for the whole run: a
  // condition that changes in a later step would have that step solved with those of step 1.
  if (set->getAnalysisType() != ANALYSIS_MODAL)
    if (const std::string change = DeckRules::changingCondition(*set, true, [](int) { return true; }); !change.empty())
      return context.refuse("the condition " + change +
                            ", and the Elmer input file holds the conditions of load step 1 for the whole run: "
                            "solve the study with a solver that takes its load steps, or give it one step");
  if (const std::string why = DeckRules::missingInitialTemperature(*set, "Elmer"); !why.empty()) return context.refuse(why);
  // Only a heat solver reads the temperature of a face: without one a heated structural study
  // would be solved cold, without its thermal expansion or thermal stress.
  if (!solvesHeat(set))
    if (const std::string why = DeckRules::unwrittenTemperatureLoad(
            *set, "the Elmer input file, which solves no heat equation to carry it to the stress solver");
        !why.empty())
      return context.refuse(why);
  if (!DeckUnitSystem::forCase(*set, context.units, context.error)) return false;
  // ElmerSolver runs a steady-state or a transient simulation in a coordinate system it names: it
  // stops at a file of another (a response spectrum, an acoustic or an electromagnetic wave study,
  // a modal heat study, or one whose analysis is not set).
  if (set->systemPart && set->systemPart->getSimulationType_Elmer() == "UnknownSimType")
    return context.refuse("the study (physics " + std::to_string(int(set->getPhysicsType())) + ", analysis " +
                          std::to_string(int(set->getAnalysisType())) +
                          ") is no steady-state or transient simulation that the Elmer input file can hold");
  if (set->systemPart && set->systemPart->getDimensionType_Elmer() == "UnknownDim")
    return context.refuse("the study's coordinate system (" + std::to_string(int(set->systemPart->getDimensionType())) +
                          ") is none that the Elmer input file can name");
  if (!CAETools::isQuotableFolder(directory))
    return context.refuse("the folder \"" + CAETools::cleanName(directory) +
                          "\" cannot be named in an Elmer string (it holds a double quote or a control character)");
  // The input file carries no shell thickness and no beam or truss section: Elmer would solve
  // such a part without them, so the case is refused rather than written incomplete.
  if (set->dcSet) {
    for (const auto& [partId, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      const int topo = int(dc->topoType);
      const char* kind = topo == kvMsh::MeshTopoShell || topo == kvMsh::MeshTopoMlShell || topo == kvMsh::MeshTopoStlShell
                             ? "shell"
                         : topo == kvMsh::MeshTopoBeam || topo == kvMsh::MeshTopoTruss ? "beam"
                                                                                         : nullptr;
      if (!kind) continue;
      return context.refuse("the " + std::string(kind) + " part \"" + CAETools::cleanName(dc->name) +
                            "\" cannot be written for Elmer: its input file carries no " +
                            (std::string(kind) == "shell" ? "shell thickness" : "cross section"));
    }
  }
  // The structural loads of the input file are its Body Force sections of body forces: a force,
  // a moment, a pressure, a gravity, a body acceleration or a rotational velocity (whose step rows
  // give no section) has none, and the stress solver would find the part unloaded.
  if (const std::string why = DeckRules::unwrittenLoad(*set, "the Elmer input file",
                                                       [](int kind, const CAEBC*) { return kind == BC_BODY_FORCE; });
      !why.empty())
    return context.refuse(why);
  // Its supports are the Displacement lines of fixed supports and displacements; the parts are
  // solids (shells and beams are refused above), whose rotations follow their translations.
  if (const std::string why = DeckRules::unwrittenSupport(*set, "the Elmer input file",
                                                          [](int kind) { return kind == BC_FIXED_ROTATION; });
      !why.empty())
    return context.refuse(why);
  // The stress solver's variable is Displacement: an imposed velocity (a section of flow
  // keywords) or acceleration (no section) reaches no solver.
  if (const std::string why = DeckRules::unwrittenMotion(*set, "the Elmer input file"); !why.empty()) return context.refuse(why);
  // An eigen analysis of no modes is one the eigensolver refuses.
  if (set->getAnalysisType() == ANALYSIS_MODAL && set->solvePart) {
    unsigned modes = 0, iterations = 0;
    double tolerance = 0.0;
    set->getEigenSettings(modes, tolerance, iterations);
    if (modes == 0) return context.refuse("the modal study asks for no modes");
  }
  // The eigen analysis takes the mass from the material sections' densities, and the transient
  // one its inertia: a part whose material has none would have stiffness and no mass.
  const std::string densityNeed = DeckRules::densityNeed(set->getPhysicsType(), set->getAnalysisType());
  if (!densityNeed.empty() && set->dcSet)
    for (const auto& [partId, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      for (kvMat::MyMaterialBase* m : dc->materials)
        if (m && MaterialAccess::lacksProperty(m, 4))
          return context.refuse("the material \"" + CAETools::cleanName(MaterialAccess::name(m).toStdString()) +
                                "\" of the part \"" + CAETools::cleanName(dc->name) +
                                "\" has no active density, which the " + densityNeed);
    }
  // The heat solver conducts heat by the material sections' Heat Conductivity and, in a transient
  // study, stores it by their Density and Heat Capacity: a part whose material gives none would
  // conduct or store no heat. An orthotropic conductivity has no keyword in the section.
  if (solvesHeat(set)) {
    const bool transient = set->getAnalysisType() == ANALYSIS_TRANSIENT;
    if (const std::string why = DeckRules::heatlessPart(*set, transient, false,
                                                        transient ? "the transient heat equation" : "the heat equation");
        !why.empty())
      return context.refuse(why);
  }
  // The input file holds no contact (its mesh folder's contact file is read by no section):
  // bodies a contact joins are solved apart, and a heat study passes no heat between them.
  if (set->dcSet)
    for (const auto& [id, contact] : set->dcSet->getContacts())
      if (contact)
        context.warn("the contact \"" + CAETools::cleanName(contact->name) +
                     "\" is not written for Elmer: the bodies it joins are solved apart");
  const std::string stamp = DeckRules::timeStamp();
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(path));
  std::ofstream& out = file.out();
  line(out, "! Job name: " + CAETools::cleanName(set->getProjectName()));
  line(out, "! Elmer FEM input script generated by the KORVAN " + DeckRules::release());
  line(out, "! translator on " + stamp);
  write_header(directory, set->getProjectName(), out);
  bool ok = write_simulation(set, out) && write_constants(set, out);
  if (ok) {
    write_equations(set, out);
    ok = write_solvers(set, out);
  }
  if (ok) {
    write_bodies(set, out);
    ok = write_materials(set, out);
  }
  if (ok) {
    write_ics(set, out);
    write_bcs(set, out);
  }
  line(out, "!End Of File");
  if (!ok || context.failed()) {
    if (context.error.empty()) context.error = "the Elmer input file could not be written";
    return false;
  }
  if (!context.units.overflow().empty()) return context.refuse(context.units.overflow());
  if (!file.commit()) return context.refuse("cannot write \"" + path + "\": " + file.error());
  context.showWarnings();
  return true;
}

void ElmerControl::write_header(const std::string& directory, const std::string&, std::ofstream& out) {
  line(out, "Header");
  line(out, "  CHECK KEYWORDS Warn");
  line(out, "  Mesh DB \"" + directory + "\" \"\"");
  line(out, "  Include Path \"\"");
  line(out, "  Results Directory \"" + directory + "\"");
  line(out, "End");
  line(out, "");
}

bool ElmerControl::write_simulation(CAESet* set, std::ofstream& out) {
  if (!set->systemPart || !set->solvePart || !set->resultPart) return true;
  CAESolve* solve = set->solvePart;
  // ElmerSolver saves every so many steps, an interval it reads as a 32-bit integer: 0 saves
  // nothing, and the run would end without results.
  const unsigned frequency = set->resultPart->outputFrequency;
  // The study takes a larger frequency than the case holds as the largest it holds, which is
  // then no number the user gave: it is named as the bound it stands for.
  if (frequency == 0 || frequency > 2147483647u)
    return context.refuse("the result output frequency " +
                          (frequency == std::numeric_limits<unsigned>::max() ? "of " + std::to_string(frequency) + " or more"
                                                                             : std::to_string(frequency)) +
                          " is no output interval of the Elmer input file, which takes 1 to 2147483647 steps");
  // ElmerSolver reads its iterations of the coupled system as a 32-bit integer of at least 1 and
  // stops on 0, which the substep rules give where they count no substeps (by a time step over
  // no step, or over more steps than a count holds).
  const unsigned iterations = solve->getNumOfSubsteps(false);
  if (iterations == 0 || iterations > 2147483647u)
    return context.refuse("the study's substep rules give " + std::to_string(iterations) +
                          " substeps, no Steady State Max Iterations of the Elmer input file, which takes 1 to "
                          "2147483647");
  const std::string simulation = set->systemPart->getSimulationType_Elmer();
  std::vector<unsigned> intervals;
  std::vector<double> sizes;
  if (simulation == "Transient") {
    // ElmerSolver needs the time steps of a transient run: each load step's own interval.
    const unsigned steps = unsigned(solve->endTimes.size());
    double previous = 0.0;
    for (unsigned s = 1; s <= steps; ++s) {
      double dt = 0.0, end = 0.0;
      if (!solve->getSubstepTimeSteps(s, dt, end) || !(dt > 0.0) || !std::isfinite(dt) || !(end > previous))
        return context.refuse("load step " + std::to_string(s) + " of the transient study has no time step");
      // Enough steps that none is longer than the one asked, each the step's length over their
      // count.
      const double count = DeckRules::substepsOfStep(end - previous, dt);
      if (count > 1e9) return context.refuse("load step " + std::to_string(s) + " has too many time steps");
      intervals.push_back(unsigned(count));
      // From the case's time unit (microseconds or nanoseconds in the time-scaled systems)
      // into seconds.
      sizes.push_back(context.units.value(kvUnit::kvqTime, (end - previous) / count));
      previous = end;
    }
    if (intervals.empty()) return context.refuse("the transient study has no load steps");
  }
  line(out, "Simulation");
  line(out, "  Coordinate System = " + set->systemPart->getDimensionType_Elmer());
  line(out, "  Coordinate Mapping(3) = 1 2 3");
  line(out, "  Simulation Type = " + simulation);
  line(out, "  Steady State Max Iterations = " + std::to_string(iterations));
  if (!intervals.empty()) {
    std::string i = "  Timestep Intervals(" + std::to_string(intervals.size()) + ") =";
    std::string d = "  Timestep Sizes(" + std::to_string(sizes.size()) + ") =";
    std::string o = "  Output Intervals(" + std::to_string(intervals.size()) + ") =";
    for (std::size_t k = 0; k < intervals.size(); ++k) {
      i += " " + std::to_string(intervals[k]);
      d += " " + number(sizes[k]);
      o += " " + std::to_string(frequency);
    }
    line(out, "  Timestepping Method = BDF");
    line(out, "  BDF Order = 1");
    line(out, i);
    line(out, d);
    line(out, "  Max Output Level = 5");
    line(out, o);
  } else {
    line(out, "  Max Output Level = 5");
    line(out, "  Output Intervals = " + std::to_string(frequency));
  }
  line(out, "  Solver Input File = \"elmer_korvan.sif\"");
  line(out, "  Output File = \"elmer_korvan.rst\"");
  line(out, "  Post File = \"elmer_korvan.vtu\"");
  line(out, "End");
  line(out, "");
  return true;
}

bool ElmerControl::write_constants(CAESet* set, std::ofstream& out) {
  if (!set->constantSet || set->constantSet->getConstants().empty()) return true;
  std::vector<std::string> lines;
  for (const auto& [type, stored] : set->constantSet->getConstants()) {
    const std::string name = CAEConstants::getConstantName_Elmer(type);
    // A kind without an Elmer keyword has an empty name.
    if (stored.empty() || name.empty()) {
      context.warn("the physical constant " + (name.empty() ? std::string("of kind") : name) + " (" +
                   std::to_string(int(type)) + ") is not written for Elmer");
      continue;
    }
    std::vector<double> values = stored;
    for (double v : values)
      if (!std::isfinite(v)) return context.refuse("the physical constant " + name + " is not a number");
    // A value that overflows in the deck's units is named as such, not as one without a unit.
    const auto naming = context.units.about("the physical constant " + name);
    // The hub gives the constants in the case's units; the deck holds its own.
    if (name == "Gravity") values.back() = context.units.value(kvUnit::kvqAcceleration, values.back());
    if (name == "Stefan Boltzmann" && values.size() == 1) values[0] = context.units.stefanBoltzmann();
    // The deck's permittivity is a charge per potential and length in its own units of these:
    // SI, or mC, mV and mm in the millimetre deck, where it is mC/(mV mm) = 1000 F/m. The hub's
    // millimetre unit of permittivity (mF/mm) is F/m, which does not fit the deck's potentials
    // in mV and its charges in mC.
    const auto perSI = [this](kvUnit::kvQuantity q) { return context.units.value(q, 1.0) / context.units.siValue(q, 1.0); };
    if (values.size() == 1 && name == "Permittivity of Vacuum") {
      values[0] = context.units.siValue(kvUnit::kvqElectricPermittivity, values[0]) * perSI(kvUnit::kvqElectricCharge) /
                  (perSI(kvUnit::kvqVoltage) * perSI(kvUnit::kvqLength));
    } else if (values.size() == 1 && name == "Faraday Constant") {
      // The hub holds it in C/mol whatever the unit choice; the deck's charges may be mC.
      const double given = values[0];
      values[0] = context.units.checked(given * perSI(kvUnit::kvqElectricCharge),
                                        "the physical constant " + name + " has a value (" + kvMat::DeckText::number(given) +
                                            " in the case's units) that overflows in the deck's units");
    } else if (values.size() == 1) {
      const int quantity = name == "Permeability of Vacuum" ? kvUnit::kvqMagneticPermeability
                           : name == "Unit Charge"          ? kvUnit::kvqElectricCharge
                           : name == "Gas Constant"         ? 1040  // J/(K mol)
                           : name == "Newton Gravitation"   ? kvUnit::kvqGravitationalConstant
                                                            : 0;
      if (quantity) values[0] = context.units.value(kvUnit::kvQuantity(quantity), values[0]);
      // A case that holds the unset marker for the gas constant (one made while US engineering
      // had no unit of it) takes the deck's own value, 8.314 J/(K mol) in its units.
      if (name == "Gas Constant" && kvUnit::isInvalidValue(values[0]))
        values[0] = kvMat::DeckUnits::convert(kvUnit::kvQuantity(1040), 8.314, kvUnit::UnitType(1581),
                                              context.units.unitId());
    }
    if (!context.units.overflow().empty()) return context.refuse(context.units.overflow());
    for (double v : values)
      if (kvUnit::isInvalidValue(v))
        return context.refuse("the physical constant " + name + " has no unit in the case's unit system");
    std::string text = "  " + name;
    if (values.size() == 1) {
      text += " = " + number(values[0]);
    } else {
      text += "(" + std::to_string(values.size()) + ") = ";
      for (double v : values) text += " " + number(v);
    }
    lines.push_back(text);
  }
  if (lines.empty()) return true;
  line(out, "Constants");
  for (const std::string& l : lines) line(out, l);
  line(out, "End");
  line(out, "");
  return true;
}

void ElmerControl::write_equations(CAESet* set, std::ofstream& out) {
  if (!set->systemPart || !set->solvePart) return;
  line(out, "Equation 1");
  line(out, "  Name = \"" + CAETools::quotedName(set->systemPart->projectName) + "\"");
  std::vector<unsigned> ids;
  set->solvePart->getSolvers(ids);
  std::string active = "  Active Solvers(" + std::to_string(ids.size()) + ") =";
  for (unsigned id : ids) active += " " + std::to_string(id);
  line(out, active);
  if (set->getPhysicsType() == PHYSICS_ELECTROMAGNETICS && set->getAnalysisType() == ANALYSIS_ELECTROSTATIC)
    line(out, "  Calculate Electric Energy = True !(default False)");
  line(out, "End");
  line(out, "");
}

bool ElmerControl::write_solvers(CAESet* set, std::ofstream& out) {
  if (!set->systemPart || !set->solvePart) return true;
  CAESystem* system = set->systemPart;
  // An additional solver that names no Elmer equation would be a section with nothing to solve.
  for (const auto& [id, equation] : set->solvePart->getEquations()) {
    if (!equation) continue;
    const ElmerEquationType type =
        equation->equationType == ELMER_MAGNETO_DYNAMICS ? equation->subType : equation->equationType;
    std::string name, procedure, variable;
    int dofs = -1;
    if (!CAETools::getEquationProcedure_Elmer(type, name, procedure, variable, dofs))
      return context.refuse("the additional solver \"" + CAETools::quotedName(equation->name) +
                            "\" names no Elmer equation");
  }
  // A method the study chose that Elmer has no name for is left out of its section, which then
  // takes ElmerSolver's default: the user must know.
  auto methods = [this](const std::string& solver, LinearSolverType linear, eDirectMethodType direct,
                        eIterativeMethodType iterative, eKrylovPreconditioner precond) {
    auto note = [&](const char* what, int number) {
      context.warn(solver + " has the " + what + " " + std::to_string(number) +
                   ", which Elmer has no name for: ElmerSolver takes its default");
    };
    if (linear == LINEAR_DIRECT && direct != DIRECT_PROGRAM_CONTROLLED && CAETools::getDirectMethod_Elmer(direct).empty())
      note("direct method", int(direct));
    if (linear == LINEAR_ITERATIVE && iterative != ITERATIVE_PROGRAM_CONTROLLED &&
        CAETools::getIterativeMethod_Elmer(iterative).empty())
      note("iterative method", int(iterative));
    if (linear == LINEAR_ITERATIVE && CAETools::getPreconditioner_Elmer(precond).empty()) note("preconditioner", int(precond));
  };
  const CAESolve& solve = *set->solvePart;
  if (!CAEEquation::isOutputOnly(static_cast<ElmerEquationType>(solve.elmerEquationType)))
    methods("the main solver", solve.linearSolver, solve.directMethod, solve.iterativeMethod, solve.preconditioner);
  for (const auto& [id, equation] : solve.getEquations())
    if (equation && !CAEEquation::isOutputOnly(equation->equationType))
      methods("the additional solver \"" + CAETools::cleanName(equation->name) + "\"", equation->linearPackage,
              equation->directMethod, equation->iterativeMethod, equation->preconditioner);
  if (!set->solvePart->writeToElmer(system->getDimensionType(), system->getPhysicsType(), system->getAnalysisType(),
                                    system->projectDirectory, out))
    return context.refuse("a solver section needs a project folder that cannot be named in an Elmer string");
  return true;
}

void ElmerControl::write_bodies(CAESet* set, std::ofstream& out) {
  if (!set->dcSet) return;
  // A body takes one Body Force section, holding all the loads and heat sources of its
  // conditions: its body forces add up, as do its heat sources.
  const ElmerBodySections forces = set->dcSet->elmerBodyForceSections();
  const std::map<unsigned, CAEBodyC*>& bodies = set->dcSet->getBodyConditions();
  const std::map<unsigned, CAEDC*>& parts = set->dcSet->getDCs();
  for (const ElmerBodySections::LeftOut& l : forces.leftOut)
    context.warn("the body condition \"" + CAETools::cleanName(bodies.at(l.condition)->name) +
                 "\" is not applied to the body \"" + CAETools::cleanName(parts.at(l.partId)->name) +
                 "\" in the Elmer input file: the body condition \"" + CAETools::cleanName(bodies.at(l.taken)->name) +
                 "\" of the same kind loads it");
  // A heat source that reaches no body is named where its density is looked for.
  for (unsigned id : forces.unreached)
    if (bodies.at(id)->type != BC_INTERNAL_HEAT_GENERATION)
      context.warn("the body condition \"" + CAETools::cleanName(bodies.at(id)->name) +
                   "\" reaches no body of the Elmer input file and is not written: scope it to parts or to all bodies");
  std::map<unsigned, ElmerMassDensity> densities;
  for (const auto& [id, body] : bodies) {
    // A body force with a component that is no number would load its bodies with nothing, as a
    // heat source that is none would heat them with nothing: the file is refused.
    if (body && body->type == BC_BODY_FORCE) {
      const BCEntry* row = body->getDoubleData().empty() ? body->getBCEntry(1) : nullptr;
      const std::vector<double>& values = row ? row->values : body->getDoubleData();
      for (std::size_t i = 0; i < 3 && i < values.size(); ++i)
        if (!std::isfinite(values[i])) {
          context.refuse("the body force of the body condition \"" + CAETools::cleanName(body->name) +
                         "\" has a component that is not a number");
          return;
        }
    }
    if (body && !body->hasElmerSection())
      context.warn("the body condition \"" + CAETools::cleanName(body->name) + "\" (type " + std::to_string(int(body->type)) +
                   ") is not written for Elmer");
    // A heat source the deck's units cannot hold would reach the solver as the unset marker (a
    // unit system without a unit of heat generation) or as no number at all.
    double heat = 0.0;
    if (body && body->getHeatSource(heat)) {
      const std::string what = "the heat generation of the body condition \"" + CAETools::cleanName(body->name) + "\"";
      if (!std::isfinite(heat) || kvUnit::isInvalidValue(heat)) {
        context.refuse(what + " is blank or not a number");
        return;
      }
      const double deck = context.units.value(kvUnit::kvqHeatGeneration, heat);
      if (!std::isfinite(deck) || kvUnit::isInvalidValue(deck)) {
        // A system with a unit of heat generation converts 1; a value it cannot hold overflowed.
        const double one = context.units.value(kvUnit::kvqHeatGeneration, 1.0);
        context.refuse(what + (std::isfinite(one) && !kvUnit::isInvalidValue(one)
                                   ? " overflows in the deck's units"
                                   : " has no unit in the case's unit system; choose a unit system with one"));
        return;
      }
      // Elmer takes a heat source per unit mass and multiplies it by the density of the
      // body's material: the power per volume goes out divided by that density.
      ElmerMassDensity density;
      if (!heatSourceDensity(*set->dcSet, id, what, density)) return;
      densities.emplace(id, density);
    }
  }
  set->dcSet->writeToElmer(out, forces, set->icSet, &context.units, &densities);
  line(out, "");
}

bool ElmerControl::heatSourceDensity(const CAEDCS& dcs, unsigned id, const std::string& what, ElmerMassDensity& density) {
  bool found = false;
  for (const auto& [partId, dc] : dcs.elmerBodiesOf(id)) {
    const kvMat::MyMaterialBase* material = dc->materials.empty() ? nullptr : dc->materials.front();
    const std::string part = "the part \"" + CAETools::cleanName(dc->name) + "\"";
    int kind = 0;
    ElmerMassDensity own;
    bool ok = false;
    std::string overflow;
    {
      // The density in the deck's units and its temperatures in kelvin, as the material
      // section writes them.
      kvMat::DeckUnitScope deckUnits(context.units.unitId());
      ok = material && MaterialAccess::getPropertyValue(material, 4, nullptr, kind, own.value, own.temperatures, own.values);
      overflow = deckUnits.overflow();
    }
    // A density the deck's units cannot hold comes back as the unset marker, as one left blank.
    if (!overflow.empty())
      return context.refuse("Elmer takes a heat source per unit mass: " + what + " heats " + part +
                            ", whose material \"" + CAETools::cleanName(MaterialAccess::name(material).toStdString()) +
                            "\" cannot be written: " + overflow);
    if (ok && kind == MaterialAccess::singleValue) {
      own.temperatures.clear();
      own.values.clear();
      ok = std::isfinite(own.value) && !kvUnit::isInvalidValue(own.value) && own.value > 0.0;
    } else if (ok && kind == MaterialAccess::tableValue) {
      ok = !own.temperatures.empty() && own.temperatures.size() == own.values.size();
      for (double v : own.values) ok = ok && std::isfinite(v) && !kvUnit::isInvalidValue(v) && v > 0.0;
    } else {
      ok = false;
    }
    if (!ok)
      return context.refuse("Elmer takes a heat source per unit mass: " + what + " heats " + part +
                            ", whose material has no positive density");
    if (found && (own.value != density.value || own.temperatures != density.temperatures || own.values != density.values))
      return context.refuse("Elmer takes a heat source per unit mass: " + what +
                            " heats parts of different densities; give each part its own heat generation");
    density = own;
    found = true;
  }
  // A heat source that reaches no body heats nothing and is not written: the user is told.
  if (!found) {
    context.warn(what + " reaches no body and heats nothing");
    density = ElmerMassDensity{1.0, {}, {}};
  }
  return true;
}

bool ElmerControl::write_materials(CAESet* set, std::ofstream& out) {
  if (!set->dcSet) return true;
  // Each material once, at the first part that uses it, under the section number the bodies name.
  const std::map<unsigned, unsigned> numbers = set->dcSet->getElmerMaterialNumbers();
  // An instantaneous expansion coefficient strains from the case's stress-free temperature: its
  // ambient (reference) temperature, as the FrontISTR deck's reference temperature.
  const double stressFree = context.units.temperature(set->systemPart ? set->systemPart->ambientTemperature : 0.0);
  // Its tables reach every temperature the case gives, beyond which Elmer carries on the line of
  // the end rows.
  const std::pair<double, double> span = DeckRules::temperatureSpan(*set, context.units);
  // Elmer reads a keyword given over temperature at the Temperature variable, which only a
  // solver for the temperature has: without one the tables go out as their values at the
  // case's ambient temperature, where the study stands, as the CalculiX deck reads them.
  const bool temperature = hasTemperature(set);
  const double tableTemperature = temperature ? std::numeric_limits<double>::quiet_NaN() : stressFree;
  if (!temperature && DeckRules::readsTemperatureTables(*set) &&
      (!std::isfinite(stressFree) || kvUnit::isInvalidValue(stressFree)))
    return context.refuse("the ambient temperature of the case, at which the Elmer input file reads the material "
                          "tables of a study that solves for no temperature, is not a number");
  // Nor does a solver read an initial temperature: one that starts the study elsewhere would
  // leave the tables read at a temperature the study does not stand at.
  if (!temperature && set->icSet && DeckRules::readsTemperatureTables(*set))
    for (const auto& [id, ic] : set->icSet->getICs()) {
      if (!ic || ic->type != BC_INITIAL_TEMPERATURE || ic->values.empty()) continue;
      const double initial = context.units.temperature(ic->values[0]);
      if (!std::isfinite(initial) || kvUnit::isInvalidValue(initial) ||
          std::abs(initial - stressFree) <= 1e-9 * std::max(1.0, std::abs(stressFree)))
        continue;
      return context.refuse("the initial temperature \"" + CAETools::cleanName(ic->name) + "\" starts the study at " +
                            number(initial) + " K, and the Elmer input file, which solves for no temperature, reads "
                            "the material tables at the ambient temperature, " + number(stressFree) +
                            " K: make the ambient temperature the initial one, or solve the heat equation with the study");
    }
  // The CalculiX and FrontISTR decks take a body free of strain at the temperature it starts at,
  // its ambient one where the study gives it none; Elmer strains it from its material's Reference
  // Temperature, one per material section, which is then that start temperature. A material
  // whose parts start at different temperatures has no one Reference Temperature to give.
  std::map<unsigned, double> startOfMaterial;
  if (set->getPhysicsType() == PHYSICS_STRUCTURAL && temperature) {
    std::map<unsigned, std::string> firstPart;
    for (const auto& [partId, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      const double initial = initialTemperatureOf(set, partId, *dc);
      const double start = std::isfinite(initial) && !kvUnit::isInvalidValue(initial)
                               ? context.units.temperature(initial)
                               : stressFree;
      for (kvMat::MyMaterialBase* m : dc->materials) {
        if (!m || !MaterialAccess::hasAnyProperty(m, {530, 531})) continue;
        const unsigned mid = MaterialAccess::id(m);
        const auto [it, first] = startOfMaterial.emplace(mid, start);
        if (first) {
          firstPart[mid] = CAETools::cleanName(dc->name);
          continue;
        }
        if (std::abs(it->second - start) > 1e-9 * std::max(1.0, std::abs(start)))
          return context.refuse("the material \"" + CAETools::cleanName(MaterialAccess::name(m).toStdString()) +
                                "\" of the parts \"" + firstPart[mid] + "\" and \"" + CAETools::cleanName(dc->name) +
                                "\" expands from one Reference Temperature in the Elmer input file, and the parts start "
                                "at " + number(it->second) + " K and " + number(start) +
                                " K: give them one initial temperature, or each part a material of its own");
      }
    }
  }
  std::set<unsigned> written;
  for (const auto& [partId, dc] : set->dcSet->getDCs()) {
    if (!dc) continue;
    bool ok = !dc->materials.empty() && dc->materials.front();
    std::string overflow, refused;
    for (kvMat::MyMaterialBase* m : dc->materials) {
      if (!ok || !m || !written.insert(MaterialAccess::id(m)).second) continue;
      // The material is the project's own: it has the deck's temperatures for this write only.
      const auto start = startOfMaterial.find(MaterialAccess::id(m));
      const MaterialAccess::DeckTemperatures deck(m, start != startOfMaterial.end() ? start->second : stressFree,
                                                  span.first, span.second, tableTemperature);
      ok = MaterialAccess::writeToSolver(m, out, SOLVER_ELMER, set->getPhysicsType(), numbers.at(MaterialAccess::id(m)),
                                         context.units.unitId(), &overflow);
      if (!ok) refused = CAETools::cleanName(MaterialAccess::name(m).toStdString());
    }
    if (!ok)
      return context.refuse("the material " + (refused.empty() ? std::string() : "\"" + refused + "\" ") +
                            "of the part \"" + CAETools::cleanName(dc->name) + "\" cannot be written for Elmer" +
                            (overflow.empty() ? "" : ": " + overflow));
  }
  line(out, "");
  return true;
}

void ElmerControl::write_ics(CAESet* set, std::ofstream& out) {
  if (!set->icSet) return;
  // The values a section writes: one left blank (the unset marker) or no number has no value,
  // and a blank temperature would pass for 273.15 K once taken from degrees Celsius.
  for (const auto& [id, ic] : set->icSet->getICs()) {
    // Elmer has no initial acceleration: one that is not 0 is left out, and named.
    if (ic && ic->type == BC_INITIAL_ACCELERATION &&
        std::any_of(ic->values.begin(), ic->values.end(), [](double v) { return v != 0.0 && !kvUnit::isInvalidValue(v); }))
      context.warn("the initial acceleration \"" + CAETools::cleanName(ic->name) +
                   "\" is not written for Elmer, which has no initial acceleration");
    // Its Velocity lines are the three translations: a rotation the condition starts its bodies
    // turning with is left out, and named.
    if (ic && ic->type == BC_INITIAL_VELOCITY && ic->values.size() > 3 &&
        DeckRules::loads(std::vector<double>(ic->values.begin() + 3, ic->values.end()), 3))
      context.warn("the rotation of the initial velocity \"" + CAETools::cleanName(ic->name) +
                   "\" is not written for Elmer, whose initial velocity has its three translations only: its bodies "
                   "start without turning");
    if (!ic || !ic->hasElmerSection()) continue;
    const std::size_t used = ic->type == BC_INITIAL_VELOCITY || ic->type == BC_INITIAL_DISPLACEMENT ? 3 : 1;
    for (std::size_t i = 0; i < used && i < ic->values.size(); ++i)
      if (!std::isfinite(ic->values[i]) || kvUnit::isInvalidValue(ic->values[i])) {
        context.refuse("the initial condition \"" + CAETools::cleanName(ic->name) + "\" is left blank or not a number");
        return;
      }
  }
  // A body takes one Initial Condition section, holding all the variables its conditions start.
  if (!set->dcSet) return;
  const ElmerInitialSections initials = set->dcSet->elmerInitialSections(*set->icSet);
  const std::map<unsigned, CAEIC*>& ics = set->icSet->getICs();
  const std::map<unsigned, CAEDC*>& parts = set->dcSet->getDCs();
  for (const ElmerInitialSections::LeftOut& l : initials.leftOut)
    context.warn("the initial condition \"" + CAETools::cleanName(ics.at(l.condition)->name) +
                 "\" is not applied to the body \"" + CAETools::cleanName(parts.at(l.partId)->name) +
                 "\" in the Elmer input file: the initial condition \"" + CAETools::cleanName(ics.at(l.taken)->name) +
                 "\" of the same kind starts it");
  for (unsigned id : initials.unreached)
    context.warn("the initial condition \"" + CAETools::cleanName(ics.at(id)->name) +
                 "\" reaches no body of the Elmer input file and is not written: scope it to parts or to all bodies");
  set->icSet->writeToElmer(out, &context.units, &initials.sections);
}

namespace {

/// Whether a solver section of the input file solves the heat equation, whose Temperature
/// variable the temperature and heat-flux boundary conditions act on.
bool solvesHeat(CAESet* set) {
  constexpr int heatEquation = 2;  // "Heat Equation" of the Elmer equation table
  if (!set->solvePart) return false;
  // The main solver solves the study's physics unless it names an equation of its own.
  const int main = int(set->solvePart->elmerEquationType);
  const bool byPhysics = main == ELMER_EQUATION_NONE || main == ELMER_EQUATION_BY_PHYSICS;
  if (byPhysics ? set->getPhysicsType() == PHYSICS_THERMAL : main == heatEquation) return true;
  for (const auto& [id, equation] : set->solvePart->getEquations())
    if (equation && int(equation->equationType) == heatEquation) return true;
  return false;
}

double initialTemperatureOf(CAESet* set, unsigned partId, const CAEDC&) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  if (!set->icSet || !set->dcSet) return none;
  // The temperature of the section the body names, as the bodies are written.
  const ElmerInitialSections initials = set->dcSet->elmerInitialSections(*set->icSet);
  const auto section = initials.sectionOfPart.find(partId);
  if (section == initials.sectionOfPart.end()) return none;
  for (unsigned id : initials.sections[section->second - 1]) {
    const CAEIC* ic = set->icSet->getICs().at(id);
    if (ic->type == BC_INITIAL_TEMPERATURE && !ic->values.empty()) return ic->values[0];
  }
  return none;
}

/// Whether a solver section of the input file has the Temperature variable: the heat
/// equation's, or that of another equation whose variable it is.
bool hasTemperature(CAESet* set) {
  if (solvesHeat(set)) return true;
  if (!set->solvePart) return false;
  auto temperatureOf = [](int type) {
    std::string equation, procedure, variable;
    int dofs = -1;
    return CAETools::getEquationProcedure_Elmer(ElmerEquationType(type), equation, procedure, variable, dofs) &&
           variable == "Temperature";
  };
  const int main = int(set->solvePart->elmerEquationType);
  if (main != ELMER_EQUATION_NONE && main != ELMER_EQUATION_BY_PHYSICS && temperatureOf(main)) return true;
  for (const auto& [id, equation] : set->solvePart->getEquations())
    if (equation && temperatureOf(int(equation->equationType))) return true;
  return false;
}

}  // namespace

void ElmerControl::write_bcs(CAESet* set, std::ofstream& out) {
  if (!set->bcSet) return;
  const bool heat = solvesHeat(set);
  // ElmerSolver takes as many Boundary Condition sections as the file holds and stops at one
  // numbered beyond their count: a condition whose writer gives no section (no row for load
  // step 1, nothing imposed) takes no number.
  unsigned n = 1;
  for (const auto& [key, bc] : set->bcSet->getBCs()) {
    if (!bc) continue;
    const std::streampos before = out.tellp();
    // Without a heat solver nothing reads the section's temperature or flux: a structural study
    // runs as if the part were not heated (one that imposes a temperature is refused before).
    if ((bc->type == BC_TEMPERATURE || bc->type == BC_HEAT_FLUX) && !heat)
      context.warn(std::string("the ") + (bc->type == BC_TEMPERATURE ? "temperature" : "heat flux") + " \"" +
                   CAETools::cleanName(bc->name) +
                   "\" acts on nothing: no solver of the Elmer input solves for temperature, so the study takes no "
                   "thermal load (or thermal strain) from it");
    switch (bc->type) {
      case BC_FIXED_SUPPORT: structuralWriter->writeBCFixed(n, key, bc, out); break;
      case BC_DISPLACEMENT: structuralWriter->writeBCDisplacement(n, key, bc, out); break;
      case BC_VELOCITY: cfdWriter->writeBCVelocity(int(n), key, bc, out); break;
      case BC_TEMPERATURE: thermalWriter->writeBCTemperature(n, key, bc, out); break;
      case BC_HEAT_FLUX: thermalWriter->writeBCHeatFlux(n, key, bc, out); break;
      case BC_EM_GROUND: emWriter->writeBCEmGround(n, key, bc, out); break;
      case BC_VOLTAGE: emWriter->writeBCVoltage(n, key, bc, out); break;
      case BC_MAGNETIC_VECTOR_POTENTIAL: emWriter->writeBCMagneticPotential(n, key, bc, out); break;
      case BC_EULER_WALL: cfdWriter->writeBCEulerWall(int(n), key, bc, out); break;
      case BC_INLET: cfdWriter->writeBCInlet(int(n), key, bc, out); break;
      case BC_CONVECTION:
      case BC_RADIATION:
      case BC_HEAT_FLOW:
      case BC_NODAL_HEAT_FLUX:
        // The input file has no section for these: a heat study without the film, radiation or
        // heat flow of one of its faces, or the heat into the nodes of a group, would solve
        // another problem (or none, where that face was all that held the temperature) and pass
        // for the study.
        if (heat && bc->getBCEntry(1)) {
          context.refuse(std::string("the ") +
                         (bc->type == BC_CONVECTION   ? "convection"
                          : bc->type == BC_RADIATION  ? "radiation"
                          : bc->type == BC_HEAT_FLOW  ? "heat flow"
                                                      : "nodal heat flux") +
                         " \"" + CAETools::cleanName(bc->name) +
                         "\" cannot be written for Elmer: the heat study would be solved without it");
          return;
        }
        [[fallthrough]];
      default:
        context.warn("the boundary condition \"" + CAETools::cleanName(bc->name) + "\" (type " +
                     std::to_string(int(bc->type)) + ") is not written for Elmer");
        continue;
    }
    if (out.tellp() != before) ++n;
  }
  line(out, "");
}

bool ElmerControl::WriteStartInfo(const std::string& path) {
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler("Error: cannot output file \"" + path + "\".");
  line(file.out(), fileName());
  line(file.out(), "1");
  return file.commit();
}

void installElmerDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::Elmer, [](const DeckRequest& request) {
    ElmerControl deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
