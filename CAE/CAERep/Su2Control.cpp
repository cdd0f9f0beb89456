#include "Su2Control.h"

#include "CAERep.h"
#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAESet.h"
#include "CAETools.h"
#include "DeckUnitSystem.h"
#include "CCaeHub.h"
#include "Console.h"
#include "DeckFile.h"
#include "DeckUnits.h"
#include "DeckRules.h"
#include "ExceptionHandler.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>

namespace kvCAE {

namespace {

const char* const configName = "su2_korvan.cfg";
const char* const meshName = "mesh_korvan.su2";

/// A value that is not a finite number, met while the file is composed.
struct NotFinite {
  std::string text;
};

/// A value that a marker needs and that the case leaves blank (the unset marker).
struct BlankValue {};

std::string num(double v) {
  // SU2 reads its numbers with a stream, which takes neither "nan" nor "inf".
  if (!std::isfinite(v)) throw NotFinite{v != v ? "nan" : v > 0 ? "inf" : "-inf"};
  // Twelve significant digits, the case's own: six cut a time step of 1/3 s to 0.333333.
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << std::setprecision(12) << v;
  return s.str();
}

template <typename T>
std::string list(const std::vector<T>& values) {
  std::string text = "( ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ", ";
    if constexpr (std::is_floating_point_v<T>) text += num(values[i]);
    else text += std::to_string(values[i]);
  }
  return text + " )";
}

std::string markerName(unsigned id) { return "ID_" + std::to_string(id); }

/// An absolute temperature of the case in kelvin, the unit of every SU2 temperature (a case held
/// in degrees Celsius would otherwise give SU2 20 K for 20 degrees). A case of unknown units
/// passes its value unchanged.
double kelvin(const CAESet& set, double v) {
  DeckUnitSystem units;
  std::string ignored;
  if (kvUnit::isInvalidValue(v) || !DeckUnitSystem::forSystem(set.getUnitSystem(), 1.0, units, ignored)) return v;
  return units.temperature(v);
}

}  // namespace

void Su2Control::addNameToList(const std::string& name, std::string& list) {
  if (name.empty()) return;
  if (list.empty()) list = name;
  else list += ", " + name;
}

bool Su2Control::writeScripts(const std::string& dir, CAERep* repository) {
  // A write that fails on its folder reports nothing of the write before it.
  notes.clear();
  // The folder is made under the very bytes the file is written under.
  DeckReport report;
  if (!dir.empty() && !DeckRules::makeFolder(dir, report))
    return refuse("cannot create the SU2 study folder \"" + dir + "\": " + report.error);
  return writeControlFile(dir, repository);
}

bool Su2Control::writeControlFile(const std::string& dir, CAERep* repository) {
  reason.clear();
  notes.clear();
  try {
    return composeAndWrite(dir, repository);
  } catch (const NotFinite& value) {
    return refuse("a value of the case is not a finite number (" + value.text + "), which SU2 cannot read");
  }
}

bool Su2Control::composeAndWrite(const std::string& dir, CAERep* repository) {
  CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set || !set->solvePart || !set->resultPart)
    return refuse("the active case has no solve or result settings for an SU2 configuration");
  const CAESolve& solve = *set->solvePart;
  const unsigned kind = solve.cfdSolver;
  const bool incompressible = kind >= 1 && kind <= 3;
  const bool compressible = kind >= 4 && kind <= 6;
  const bool viscous = kind == 2 || kind == 3 || kind == 5 || kind == 6;
  const std::string solverWord = set->getCfdSolverSu2();
  if (solverWord == "Undefined") return refuse("the CFD solver kind " + std::to_string(kind) + " has no SU2 solver");
  // SU2 solves the Reynolds-averaged equations with a turbulence model only, and the laminar
  // Navier-Stokes equations without one; it stops at a file that says otherwise.
  const unsigned turbulence = set->getCfdTurbModel();
  const bool rans = kind == 3 || kind == 6, turbulent = turbulence >= 1 && turbulence <= 3;
  if (rans && !turbulent)
    return refuse("the RANS solve (" + solverWord + ") names no turbulence model SU2 knows (Spalart-Allmaras, "
                  "its negative form or SST): give the study its turbulence model");
  // Its incompressible solver has the centred schemes JST and Lax-Friedrich and the upwind FDS.
  if (const unsigned method = solve.cfdControls.convectiveMethod; incompressible && method != 1 && method != 2 && method != 9)
    return refuse("the convective method " + solve.getConvMethod_Su2() + " (" + std::to_string(method) +
                  ") is none SU2's incompressible solver has: choose JST, Lax-Friedrich or FDS");
  if ((kind == 2 || kind == 5) && turbulence != 0)
    return refuse("the laminar Navier-Stokes solve (" + solverWord + ") names the turbulence model " +
                  std::to_string(turbulence) + ", which SU2 takes for a RANS solve only: set the turbulence model "
                  "to none, or solve the RANS equations");
  // SU2 writes its files at the iterations that are multiples of the frequency: 0 divides by zero.
  if (set->resultPart->outputFrequency == 0)
    return refuse("the output frequency of the case is 0; SU2 writes its files every N iterations with N of 1 or more");

  // The markers and the body force hold the values of load step 1 for the whole run.
  if (const std::string change = DeckRules::changingCondition(*set, true, [](int) { return true; }); !change.empty())
    return refuse("the condition " + change + ", and SU2 runs the study as one run with the conditions of load step 1");

  // SU2 reads dimensional values as SI; the case's values are written as they are.
  const int units = set->getUnitSystem();
  if (units != 1 && units != 2)
    notes.push_back("the case is not in SI units (unit system " + std::to_string(units) +
                    "); SU2 reads the values of su2_korvan.cfg and the mesh as SI");
  // The material's values in the case's own units, as the file's other values; the units hub
  // would give them in its current (display) units.
  // A value given as a table over temperature is taken at the case's reference (ambient)
  // temperature, in the unit the tables are in within the scope below (kelvin, degrees Fahrenheit
  // or Rankine in the U.S. systems); a value of the material that is left blank reads as 0, as a
  // missing one.
  const double reference = kelvin(*set, set->systemPart ? set->systemPart->ambientTemperature : 0.0);
  // The values SU2 takes of the fluid, which it solves as one: every part's material must give
  // the same ones as the first part's.
  struct Fluid {
    double density = 0.0, specificHeat = 0.0, viscosity = 0.0, laminarPrandtl = 0.0, turbulentPrandtl = 0.0,
           conductivity = 0.0;
    std::string conductivityOverflow;  // why the conductivity did not fit the case's units
  };
  Fluid first;
  const CAEDC* fluid = set->dcSet && !set->dcSet->getDCs().empty() ? set->dcSet->getDCs().begin()->second : nullptr;
  std::string otherFluid, otherValue;  // a part's material whose fluid differs from the first part's, and in what
  std::string overflow;                // a value of the materials that overflowed in the case's units
  {
    kvMat::DeckUnitScope caseUnits{units >= 1 && units <= 17 ? unsigned(units) : 0u};
    const double tableTemperature = kvMat::DeckUnits::fromKelvin(reference);
    auto read = [&](const CAEDC* dc, Fluid& f) {
      auto valueOf = [&](int kind, const char* name, const char* what, double& value) {
        bool table = false;
        if (!dc || !dc->getMatPropertyAt(kind, name, tableTemperature, value, &table)) return false;
        if (table && dc == fluid)
          notes.push_back("the " + std::string(what) + " of the material \"" +
                          CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString()) +
                          "\" is a table over temperature: its value at the reference temperature " +
                          num(reference) + " K is written");
        return true;
      };
      valueOf(4, nullptr, "density", f.density);
      if (!valueOf(202, "Specific Heat Cp", "specific heat", f.specificHeat))
        valueOf(203, "Specific Heat Cv", "specific heat", f.specificHeat);
      // A fluid given by its kinematic viscosity has the dynamic one of that times its density.
      if (!valueOf(1001, nullptr, "dynamic viscosity", f.viscosity) || !(f.viscosity > 0.0)) {
        double kinematic = 0.0;
        if (valueOf(1002, nullptr, "kinematic viscosity", kinematic) && kinematic > 0.0 &&
            !kvUnit::isInvalidValue(kinematic) && f.density > 0.0 && !kvUnit::isInvalidValue(f.density))
          f.viscosity = kinematic * f.density;
      }
      if (solve.cfdControls.conductivityModel == 2) {
        valueOf(1003, nullptr, "laminar Prandtl number", f.laminarPrandtl);
        valueOf(1004, nullptr, "turbulent Prandtl number", f.turbulentPrandtl);
      }
      // A conductivity that overflows reads as none, which the file leaves to SU2's default (air's).
      if (solve.cfdControls.conductivityModel == 1) {
        kvMat::DeckUnitScope heard{units >= 1 && units <= 17 ? unsigned(units) : 0u};
        valueOf(570, nullptr, "thermal conductivity", f.conductivity);
        f.conductivityOverflow = heard.overflow();
      }
    };
    read(fluid, first);
    // The specific heat is read whatever the models, but goes into the file only with the energy equation.
    const CfdControlsData& c = solve.cfdControls;
    // With the fluid model left at none, an incompressible solve takes SU2's constant-density fluid.
    const bool writesSpecificHeat =
        viscous && c.incompressibleEnergy &&
        (c.fluidModel == 5 || c.fluidModel == 6 || (incompressible && c.fluidModel == 0));
    // Likewise the viscosity, with the constant viscosity model of a viscous solve alone: an
    // inviscid solve, or one by Sutherland's law, takes none of the material's.
    const bool writesViscosity = viscous && c.viscosityModel == 2;
    const auto differs = [](double a, double b) { return std::abs(a - b) > 1e-9 * std::max(std::abs(a), std::abs(b)); };
    const std::pair<const char*, double Fluid::*> values[] = {
        {"density", &Fluid::density},
        {"viscosity", &Fluid::viscosity},
        {"specific heat", &Fluid::specificHeat},
        {"laminar Prandtl number", &Fluid::laminarPrandtl},
        {"turbulent Prandtl number", &Fluid::turbulentPrandtl},
        {"thermal conductivity", &Fluid::conductivity},
    };
    if (set->dcSet)
      for (const auto& [id, dc] : set->dcSet->getDCs()) {
        if (!fluid || !dc || dc == fluid || !otherFluid.empty()) continue;
        Fluid f;
        read(dc, f);
        for (const auto& [what, value] : values)
          if (differs(f.*value, first.*value) && (value != &Fluid::specificHeat || writesSpecificHeat) &&
              (value != &Fluid::viscosity || writesViscosity)) {
            otherValue = what;
            break;
          }
        if (!otherValue.empty()) otherFluid = CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString());
      }
    overflow = caseUnits.overflow();
  }
  if (!otherFluid.empty())
    return refuse("SU2 solves one fluid, and the material \"" + otherFluid + "\" of a part has another " + otherValue +
                  " than the material \"" + CAETools::cleanName(fluid->getMatObjName().toUtf8().toStdString()) +
                  "\" of the first part");
  const double density = first.density, specificHeat = first.specificHeat, viscosity = first.viscosity,
               laminarPrandtl = first.laminarPrandtl, turbulentPrandtl = first.turbulentPrandtl,
               conductivity = first.conductivity;

  // SU2 divides by the fluid's density, specific heat and Prandtl numbers, and a viscous solve of
  // no viscosity is an inviscid one: a value the file needs that the material does not give
  // (read as 0) refuses the file.
  const std::string fluidName =
      set->dcSet && !set->dcSet->getDCs().empty() && set->dcSet->getDCs().begin()->second
          ? "the fluid material \"" +
                CAETools::cleanName(set->dcSet->getDCs().begin()->second->getMatObjName().toUtf8().toStdString()) + "\""
          : std::string("the case, which has no fluid material,");
  const auto given = [](double v) { return v > 0.0 && !kvUnit::isInvalidValue(v); };
  const auto lacks = [&](const char* what, const char* takes) {
    // A value that overflowed in the case's units reads as none: it is named as what it is.
    if (!overflow.empty()) return refuse(fluidName + " cannot be written: " + overflow);
    return refuse(fluidName + " gives no " + what + " above 0, which " + takes + " takes");
  };
  const CfdControlsData& models = solve.cfdControls;
  // The file has no form for the Boussinesq model (its expansion coefficient and buoyancy): SU2
  // would take its default, a constant density of air, whatever the fluid.
  if (incompressible && models.densityModel == 2)
    return refuse("the Boussinesq density model of the study is not written for SU2 (its thermal expansion and "
                  "buoyancy have no form in the configuration, where SU2 would take a constant density of air): "
                  "choose the constant or the variable density model");
  if (incompressible && models.densityModel == 1 && !given(density))
    return lacks("density", "SU2's constant density model (INC_DENSITY_INIT)");
  if (viscous && models.fluidModel != 0 && models.incompressibleEnergy &&
      (models.fluidModel == 5 || models.fluidModel == 6) && !given(specificHeat))
    return lacks("specific heat", "the energy equation (SPECIFIC_HEAT_CP)");
  if (viscous && models.viscosityModel == 2 && !given(viscosity))
    return lacks("dynamic viscosity (nor a kinematic viscosity and a density)",
                 "SU2's constant viscosity model (MU_CONSTANT)");
  if (viscous && models.conductivityModel == 2 && !given(laminarPrandtl))
    return lacks("laminar Prandtl number", "SU2's constant Prandtl model (PRANDTL_LAM)");
  if (viscous && models.conductivityModel == 2 && !given(turbulentPrandtl))
    return lacks("turbulent Prandtl number", "SU2's constant Prandtl model (PRANDTL_TURB)");
  if (models.conductivityModel == 1 && !first.conductivityOverflow.empty())
    return refuse(fluidName + " cannot be written: " + first.conductivityOverflow);
  // A variable density follows the temperature, which SU2 solves with the energy equation only.
  if (incompressible && models.densityModel == 3 && !models.incompressibleEnergy)
    return refuse("the variable density model follows the temperature, which SU2 solves with the energy equation "
                  "only: switch the energy equation on, or choose the constant density model");

  std::ostringstream out;
  out.imbue(std::locale::classic());
  auto line = [&](const std::string& text) { out << text << "\n"; };
  // A keyword whose value SU2 does not know would stop it: such a line is left out, so SU2 uses
  // its own default, and the user is told.
  auto option = [&](const std::string& key, const std::string& value) {
    if (value == "Undefined" || value.empty()) {
      notes.push_back("the SU2 option " + key + " has no value SU2 knows; SU2's default is used");
      return;
    }
    line(key + "= " + value);
  };
  // SU2 stops on an option given no value, as an emptied list's "( )" is: such a list is refused,
  // naming the option.
  auto emptyList = [&](const std::string& key, bool empty) {
    return empty && !refuse("the SU2 option " + key + " would be written as an empty list, an option without a value, "
                            "which stops SU2: give it its values");
  };
  // A value of the fluid that SU2 has a default for: without one above 0, the user is told
  // what takes the default in its place.
  auto fluidValue = [&](const std::string& key, double value, const std::string& what, const std::string& fallback) {
    if (given(value))
      line(key + "= " + num(value));
    else
      notes.push_back(fluidName + " gives no " + what + " above 0: " + fallback);
  };

  line(std::string(80, '%'));
  line("%" + std::string(78, ' ') + "%");
  line("% SU2 configuration file generated by KORVAN " + DeckRules::release());
  line("%" + std::string(78, ' ') + "%");
  line(std::string(80, '%'));
  line("");
  line("% ------------- DIRECT, ADJOINT, AND LINEARIZED PROBLEM DEFINITION ------------%");
  line("SOLVER= " + solverWord);
  if (viscous) {
    option("KIND_TURB_MODEL", set->getCfdTurbModelSu2());
    if (set->getCfdTurbModel() == 1) option("HYBRID_RANSLES", set->getCfdHybridRansLesSu2());
  }
  line("MATH_PROBLEM= DIRECT");
  line("RESTART_SOL= NO");

  const CfdControlsData& controls = solve.cfdControls;
  if (incompressible) {
    line("% ---------------- INCOMPRESSIBLE FLOW CONDITION DEFINITION -------------------%");
    if (controls.densityModel == 1) {
      line("INC_DENSITY_MODEL= CONSTANT");
      line("INC_DENSITY_INIT= " + num(density));
    } else if (controls.densityModel == 3) {
      line("INC_DENSITY_MODEL= VARIABLE");
    }
    if (controls.incompressibleEnergy) {
      line("INC_ENERGY_EQUATION= YES");
      // The first initial temperature; where the study gives none (or leaves it blank), the fluid
      // starts at the case's ambient temperature, as in the other thermal decks, not at 0 K.
      double start = kvUnit::invalidValue();
      if (set->icSet)
        for (const auto& [id, ic] : set->icSet->getICs())
          if (ic && ic->type == BC_INITIAL_TEMPERATURE && !ic->values.empty()) {
            start = ic->values.front();
            break;
          }
      if (kvUnit::isInvalidValue(start)) start = set->systemPart ? set->systemPart->ambientTemperature : 0.0;
      start = kelvin(*set, start);
      if (!(start > 0.0) || kvUnit::isInvalidValue(start))
        return refuse("the energy equation needs an initial temperature of the fluid above 0 K: the study's "
                      "initial temperature, or the case's ambient temperature where the study gives none");
      line("INC_TEMPERATURE_INIT= " + num(start));
    }
    // SU2 takes the three components of the velocity; one left blank starts at rest, and the
    // rotations an initial velocity may hold are no velocity of the fluid.
    std::vector<double> velocity = set->getInitialVelocity();
    velocity.resize(3, 0.0);
    for (double& v : velocity)
      if (kvUnit::isInvalidValue(v)) v = 0.0;
    line("INC_VELOCITY_INIT= " + list(velocity));
  }
  // SU2 starts the flow from one state: an incompressible solve from the first initial velocity
  // and, with its energy equation, the first initial temperature; a compressible solve from its
  // free stream. Any other initial condition that sets something is named.
  if (set->icSet) {
    const CAEIC* velocity = nullptr;
    const CAEIC* temperature = nullptr;
    for (const auto& [id, ic] : set->icSet->getICs()) {
      if (!ic) continue;
      if (!velocity && ic->type == BC_INITIAL_VELOCITY) velocity = ic;
      if (!temperature && ic->type == BC_INITIAL_TEMPERATURE && !ic->values.empty()) temperature = ic;
    }
    for (const auto& [id, ic] : set->icSet->getICs()) {
      if (!ic) continue;
      const bool taken = incompressible && (ic == velocity || (controls.incompressibleEnergy && ic == temperature));
      if (!taken && DeckRules::loads(ic->values))
        notes.push_back("the initial condition \"" + CAETools::cleanName(ic->name) + "\" is left out: SU2 starts " +
                        (incompressible ? "from the first initial velocity and, with the energy equation, the first "
                                          "initial temperature"
                                        : "a compressible flow from its free stream"));
    }
  }
  // The body force is the case's first body force, the free stream of a compressible solve its
  // first free-stream field: any other body condition that loads is named.
  if (set->dcSet) {
    const CAEBodyC* force = nullptr;
    const CAEBodyC* stream = nullptr;
    for (const auto& [id, body] : set->dcSet->getBodyConditions()) {
      if (!body) continue;
      if (!force && body->type == BC_BODY_FORCE) force = body;
      if (!stream && body->type == BC_FREE_STREAM) stream = body;
    }
    for (const auto& [id, body] : set->dcSet->getBodyConditions())
      if (body && body != force && !(compressible && body == stream) && DeckRules::loads(body->getSteps()))
        notes.push_back("the body condition \"" + CAETools::cleanName(body->name) +
                        "\" is left out: SU2 takes the first body force of the case and, in a compressible solve, its "
                        "first free-stream field");
  }
  if (viscous) {
    if (controls.fluidModel != 0) {
      line("% ---- IDEAL GAS, POLYTROPIC, VAN DER WAALS AND PENG ROBINSON CONSTANTS -------%");
      option("FLUID_MODEL", solve.getFluidModel_Su2());
      if (controls.incompressibleEnergy && (controls.fluidModel == 5 || controls.fluidModel == 6))
        line("SPECIFIC_HEAT_CP= " + num(specificHeat));
    } else if (incompressible && controls.incompressibleEnergy) {
      // SU2's constant-density fluid heats by the specific heat of the file, air's without one.
      line("% ---- IDEAL GAS, POLYTROPIC, VAN DER WAALS AND PENG ROBINSON CONSTANTS -------%");
      fluidValue("SPECIFIC_HEAT_CP", specificHeat, "specific heat",
                 "the energy equation takes SU2's default, 1004.7 J/(kg K), that of air");
    }
    if (controls.viscosityModel != 0) {
      line("% --------------------------- VISCOSITY MODEL ---------------------------------%");
      if (controls.viscosityModel == 1) {
        line("VISCOSITY_MODEL= SUTHERLAND");
      } else if (controls.viscosityModel == 2) {
        line("VISCOSITY_MODEL= CONSTANT_VISCOSITY");
        line("MU_CONSTANT= " + num(viscosity));
      }
    }
  }
  if (controls.conductivityModel == 1 || controls.conductivityModel == 2) {
    line("% --------------------------- THERMAL CONDUCTIVITY MODEL ----------------------%");
    if (controls.conductivityModel == 1) {
      line("CONDUCTIVITY_MODEL= CONSTANT_CONDUCTIVITY");
      // Without THERMAL_CONDUCTIVITY_CONSTANT SU2 conducts by its own default, that of air,
      // whatever the fluid.
      if (conductivity > 0.0 && !kvUnit::isInvalidValue(conductivity))
        line("THERMAL_CONDUCTIVITY_CONSTANT= " + num(conductivity));
      else
        notes.push_back("the fluid material gives no isotropic thermal conductivity above 0: SU2's constant "
                        "conductivity model takes its default, 0.0257 W/(m K), that of air");
    } else {
      line("CONDUCTIVITY_MODEL= CONSTANT_PRANDTL");
      line("PRANDTL_LAM= " + num(laminarPrandtl));
      line("PRANDTL_TURB= " + num(turbulentPrandtl));
    }
  } else if (incompressible && viscous && controls.incompressibleEnergy) {
    // Without a model of its own, SU2 conducts by a constant Prandtl number of its default.
    notes.push_back("the study's thermal conductivity model is none: the energy equation conducts heat by SU2's "
                    "default, a laminar Prandtl number of 0.72, that of air; choose the constant conductivity or the "
                    "constant Prandtl model for the fluid's own");
  }
  double fx = 0.0, fy = 0.0, fz = 0.0;
  if (set->getBodyForce(fx, fy, fz)) {
    // The case holds a body force per unit volume; SU2 multiplies its body-force vector by the
    // density (gravity is (0, 0, -9.81)), so the vector is the force per unit mass. A component
    // left blank is 0.
    if (!(density > 0.0) || kvUnit::isInvalidValue(density))
      return refuse("the body force of the case is a force per volume, which SU2 takes per unit mass: the fluid "
                    "material needs a density");
    auto perMass = [&](double f) { return num(kvUnit::isInvalidValue(f) ? 0.0 : f / density); };
    line("% ----------------------- BODY FORCE DEFINITION -------------------------------%");
    line("BODY_FORCE= YES");
    line("BODY_FORCE_VECTOR= ( " + perMass(fx) + ", " + perMass(fy) + ", " + perMass(fz) + " )");
  }
  if (set->getAnalysisType() == ANALYSIS_TRANSIENT) {
    line("% ------------------------- UNSTEADY SIMULATION -------------------------------%");
    line("TIME_DOMAIN= YES");
    line("TIME_MARCHING= DUAL_TIME_STEPPING-2ND_ORDER");
    // SU2 steps the whole run at one time step; a step of 0 would divide its dual-time source
    // terms by zero.
    double start = 0.0, end = 0.0, step = 0.0;
    unsigned count = 1, without = 0;
    if (!solve.getTimeLine(start, end, count, step, &without))
      return refuse(without ? "load step " + std::to_string(without) + " of the transient study has no time step for SU2"
                            : std::string("the transient study has no time steps for SU2"));
    line("TIME_STEP= " + num(step));
    line("TIME_ITER= " + std::to_string(std::uint64_t(count) + 1u));
    line("INNER_ITER= " + std::to_string(solve.getNLMaxIterationsAtStep(1)));
    line("WINDOW_CAUCHY_CRIT= YES");
    line("WINDOW_START_ITER= 500");
    line("WINDOW_FUNCTION= HANN_SQUARE");
  }
  if (compressible) {
    line("% ----------- COMPRESSIBLE AND INCOMPRESSIBLE FREE-STREAM DEFINITION ----------%");
    std::vector<double> fs;
    if (!set->getFreeStreamValues(fs) || fs.size() != 8) {
      notes.push_back("the case has no free-stream field of eight values; SU2's free-stream defaults are used");
    } else {
      line("MACH_NUMBER= " + num(fs[0]));
      line("AOA= " + num(fs[1]));
      line("SIDESLIP_ANGLE= " + num(fs[2]));
      if (static_cast<int>(fs[3]) == 1) line("INIT_OPTION= TD_CONDITIONS");
      if (static_cast<int>(fs[4]) == 1) {
        line("FREESTREAM_OPTION= DENSITY_FS");
        // A free stream given by its pressure and density takes its temperature from the two;
        // without FREESTREAM_DENSITY SU2 takes its default, that of air at sea level, whatever
        // the fluid. The free stream holds no density of its own: it is the fluid's.
        fluidValue("FREESTREAM_DENSITY", density, "density",
                   "the free stream given by its density takes SU2's default, 1.2886 kg/m^3, that of air at sea level");
      }
      line("FREESTREAM_PRESSURE= " + num(fs[5]));
      line("FREESTREAM_TEMPERATURE= " + num(kelvin(*set, fs[6])));
      // A viscous solve started from the Reynolds number (the initialisation SU2 takes when the
      // file names no other) reads it whatever the state the free stream is given by: without it
      // SU2 takes a Reynolds number of 0 and a free stream of no density.
      if ((static_cast<int>(fs[3]) == 0 || static_cast<int>(fs[4]) == 0) && (kind == 5 || kind == 6)) {
        line("REYNOLDS_NUMBER= " + num(fs[7]));
        line("REYNOLDS_LENGTH= 1.0");
      }
    }
  }
  line("% ---------------------- REFERENCE VALUE DEFINITION ---------------------------%");
  line("REF_ORIGIN_MOMENT_X= 0.25");
  line("REF_ORIGIN_MOMENT_Y= 0");
  line("REF_ORIGIN_MOMENT_Z= 0");
  line("REF_LENGTH= " + num(set->getCfdRefLength()));
  line("REF_AREA= 0");
  const std::string& dimensional = set->getCfdDimensionalization();
  if (!dimensional.empty()) {
    static const char* const words[] = {"DIMENSIONAL", "FREESTREAM_PRESS_EQ_ONE", "FREESTREAM_VEL_EQ_MACH",
                                        "FREESTREAM_VEL_EQ_ONE"};
    bool known = false;
    for (const char* w : words) known = known || dimensional == w;
    if (!known) return refuse("the non-dimensionalisation \"" + dimensional + "\" is not one SU2 knows");
    line("REF_DIMENSIONALIZATION= " + dimensional);
  }

  if (!writeControlBCs(set, out)) return false;

  line("% ------------- COMMON PARAMETERS TO DEFINE THE NUMERICAL METHOD --------------%");
  option("NUM_METHOD_GRAD", solve.getSpatialGrad_Su2());
  if (controls.objectiveFunction != 0) option("OBJECTIVE_FUNCTION", solve.getObjectiveFunc_Su2());
  line("CFL_NUMBER= " + num(controls.cflNumber));
  if (controls.cflAdapt) {
    line("CFL_ADAPT= YES");
    if (emptyList("CFL_ADAPT_PARAM", controls.cflAdaptParameters.empty()) ||
        emptyList("RK_ALPHA_COEFF", controls.rungeKuttaAlpha.empty()))
      return false;
    line("CFL_ADAPT_PARAM= " + list(controls.cflAdaptParameters));
    std::string alpha;
    for (double a : controls.rungeKuttaAlpha) addNameToList(num(a), alpha);
    line("RK_ALPHA_COEFF=( " + alpha + " )");
  } else {
    line("CFL_ADAPT= NO");
  }
  // The iteration count of a steady solve, whether or not the CFL number adapts.
  line("ITER= " + std::to_string(controls.iterationCount));

  line("% ------------------------ LINEAR SOLVER DEFINITION ---------------------------%");
  option("LINEAR_SOLVER", solve.getLinearSolver_Su2());
  if (solve.linearSolver == LINEAR_ITERATIVE || solve.linearSolver == LINEAR_MULTIGRID)
    option("LINEAR_SOLVER_PREC", solve.getPreconditioner_Su2());
  line("LINEAR_SOLVER_ERROR= " + num(solve.linearTolerance));
  line("LINEAR_SOLVER_ITER= " + std::to_string(solve.linearMaxIterations));

  const MultiGridData& mg = solve.multiGrid;
  line("% -------------------------- MULTIGRID PARAMETERS -----------------------------%");
  line("MGLEVEL= " + std::to_string(mg.levelCount));
  if (mg.levelCount != 0) {
    option("MGCYCLE", solve.getMGCycle_Su2());
    if (emptyList("MG_PRE_SMOOTH", mg.preSmooth.empty()) || emptyList("MG_POST_SMOOTH", mg.postSmooth.empty()) ||
        emptyList("MG_CORRECTION_SMOOTH", mg.correctionSmooth.empty()))
      return false;
    line("MG_PRE_SMOOTH= " + list(mg.preSmooth));
    line("MG_POST_SMOOTH= " + list(mg.postSmooth));
    line("MG_CORRECTION_SMOOTH= " + list(mg.correctionSmooth));
    line("MG_DAMP_RESTRICTION= " + num(mg.dampRestriction));
    line("MG_DAMP_PROLONGATION= " + num(mg.dampProlongation));
  }

  line("% -------------------- FLOW NUMERICAL METHOD DEFINITION -----------------------%");
  option("CONV_NUM_METHOD_FLOW", solve.getConvMethod_Su2());
  if (compressible) {
    line(std::string("MUSCL_FLOW= ") + (controls.musclOn ? "YES" : "NO"));
    option("SLOPE_LIMITER_FLOW", solve.getSlopeLimiter_Su2());
    line("VENKAT_LIMITER_COEFF= " + num(controls.venkatCoefficient));
  }
  line("JST_SENSOR_COEFF= " + list(controls.jstCoefficients));
  option("TIME_DISCRE_FLOW", solve.getTimeSolver_Su2());
  option("TIME_DISCRE_TURB", solve.getTimeSolver_Su2());

  const CfdConvergenceData& conv = solve.cfdConvergence;
  line("% ---------------------------- CONVERGENCE PARAMETERS-------------------------- %");
  option("CONV_FIELD", solve.getConvergenceField_Su2());
  line("CONV_RESIDUAL_MINVAL= " + std::to_string(conv.residualMinimum));
  line("CONV_STARTITER= " + std::to_string(conv.startIteration));
  line("CONV_CAUCHY_ELEMS= " + std::to_string(conv.cauchyElements));
  line("CONV_CAUCHY_EPS= " + num(conv.cauchyEpsilon));

  // SU2 runs in the study folder and splits values at ':' ',' '(': bare relative names only.
  line("% ------------------------- INPUT/OUTPUT INFORMATION --------------------------%");
  line(std::string("MESH_FILENAME= ") + meshName);
  line("MESH_FORMAT= SU2");
  line("MESH_OUT_FILENAME= mesh_out.su2");
  line("SOLUTION_FILENAME= solution_flow.dat");
  line("SOLUTION_ADJ_FILENAME= solution_adj.dat");
  line("TABULAR_FORMAT= CSV");
  line("CONV_FILENAME= history");
  line("RESTART_FILENAME= restart_flow.dat");
  line("RESTART_ADJ_FILENAME= restart_adj.dat");
  line("VOLUME_FILENAME= flow");
  line("VOLUME_ADJ_FILENAME= adjoint");
  line("GRAD_OBJFUNC_FILENAME= of_grad.dat");
  line("SURFACE_FILENAME= surface_flow");
  line("SURFACE_ADJ_FILENAME= surface_adjoint");
  const std::string freq = std::to_string(set->resultPart->outputFrequency);
  line("OUTPUT_WRT_FREQ= (250, " + freq + ", " + freq + ")");
  line("HISTORY_OUTPUT= (TIME_ITER, OUTER_ITER, INNER_ITER, CUR_TIME, RMS_DENSITY, RMS_MOMENTUM-X, RMS_MOMENTUM-Y, "
       "RMS_MOMENTUM-Z, RMS_ENERGY, RMS_NU_TILDE)");
  line("");

  const std::string path = dir.empty() ? std::string(configName) : dir + "/" + configName;
  DeckFile file(path);
  if (!file.isOpen())
    throw Viraz::ExceptionHandler("Error: cannot output file \"" + path + "\". Korvan only supports ASCII file path and name.");
  file.out() << out.str();
  if (!file.commit()) return refuse("cannot write \"" + path + "\": " + file.error());
  for (const std::string& w : notes) Viraz::MsgConsoleSingleton::Instance().Warning("Warning: %s\n", w.c_str());
  return true;
}

bool Su2Control::writeControlBCs(CAESet* set, std::ostream& out) {
  if (!set || !set->bcSet) return true;
  const unsigned kind = set->solvePart ? set->solvePart->cfdSolver : 0;
  const bool incompressible = kind >= 1 && kind <= 3;
  // An Euler solve has no conduction and no wall of heat: it passes such a marker by without a
  // flux, neither holding the flow in nor pushing on it.
  const bool inviscid = kind == 1 || kind == 4;
  std::string euler, far, sym, heatFlux, heatTransfer, isothermal, inlets, inletTypes, supersonicIn, outlets,
      outletTypes, supersonicOut;
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc) continue;
    const std::string name = markerName(id);
    const BCEntry* row = bc->getBCEntry(1);
    const std::size_t n = row ? row->values.size() : 0;
    const auto v = [&](std::size_t i) {
      if (kvUnit::isInvalidValue(row->values[i])) throw BlankValue{};
      return num(row->values[i]);
    };
    // A temperature of the row, in kelvin.
    const auto t = [&](std::size_t i) {
      if (kvUnit::isInvalidValue(row->values[i])) throw BlankValue{};
      return num(kelvin(*set, row->values[i]));
    };
    // The mesh tags the condition's faces with its marker; SU2 stops at a marker its
    // configuration does not name, so a condition without a marker keyword is refused.
    const auto unusable = [&, &bc = bc](const std::string& why) {
      return refuse("the boundary condition " + name + " (" + bc->name + ") " + why +
                    "; SU2 needs a marker keyword for every marker of the mesh");
    };
    try {
      if (inviscid && (bc->type == BC_TEMPERATURE || bc->type == BC_HEAT_FLUX || bc->type == BC_CONVECTION))
        return unusable("is a wall of heat, which an inviscid (Euler) solve has none of: make it an Euler wall");
      switch (bc->type) {
        case BC_EULER_WALL: addNameToList(name, euler); break;
        case BC_FARFIELD: addNameToList(name, far); break;
        case BC_SYMMETRY: addNameToList(name, sym); break;
        case BC_TEMPERATURE:
          if (n != 1) return unusable("needs one temperature in step 1");
          if (!row->isImposed(0)) return unusable("leaves its temperature free");
          addNameToList(name + ", " + t(0), isothermal);
          break;
        case BC_HEAT_FLUX:
          if (n < 1) return unusable("needs a heat flux in step 1");
          addNameToList(name + ", " + v(0), heatFlux);
          break;
        case BC_CONVECTION:
          if (n != 2) return unusable("needs a film coefficient and an ambient temperature in step 1");
          addNameToList(name + ", " + v(0) + ", " + t(1), heatTransfer);
          break;
        case BC_INLET: {
          if (n != 6) return unusable("needs six values in step 1");
          // A component left free keeps the value it had before it was freed; SU2 takes the
          // inlet's speed and direction from all three and has no free one.
          for (std::size_t i = 0; i < 3; ++i)
            if (i + 3 < row->imposed.size() && !row->imposed[i + 3])
              return refuse("the inlet " + name + " (" + bc->name + ") leaves its velocity " + "XYZ"[i] +
                            " free: SU2's inlet takes its speed and direction from all three velocity components "
                            "and cannot leave one free");
          // A velocity component left blank is 0.
          double u[3];
          for (std::size_t i = 0; i < 3; ++i) u[i] = kvUnit::isInvalidValue(row->values[i + 3]) ? 0.0 : row->values[i + 3];
          // Taken without squaring: components of 3e-170 or 3e200 keep their length and direction.
          const double m = std::hypot(u[0], u[1], u[2]);
          const int sub = row->subType;
          // A supersonic opening bounds a compressible flow: the incompressible solver has none,
          // and would pass its marker by without a flux.
          if (sub == 7 && incompressible) return unusable("is a supersonic inlet, which an incompressible solve has none of");
          if (sub == 7) {
            addNameToList(name + ", " + t(0) + ", " + v(1) + ", " + num(u[0]) + ", " + num(u[1]) + ", " + num(u[2]),
                          supersonicIn);
            break;
          }
          // SU2 divides the direction by its length: a zero vector names none.
          if (m == 0.0)
            return refuse("the inlet " + name + " (" + bc->name +
                          ") gives no flow direction: its three velocity components are zero, and SU2 divides the "
                          "direction by its length");
          std::string direction;
          for (std::size_t i = 0; i < 3; ++i) addNameToList(num(u[i] / m), direction);
          std::string type, item;
          if (incompressible && sub == 3) type = "VELOCITY_INLET", item = t(0) + ", " + num(m);
          else if (incompressible && sub == 4) type = "PRESSURE_INLET", item = t(0) + ", " + v(1);
          else if (!incompressible && sub == 1) type = "TOTAL_CONDITIONS", item = t(0) + ", " + v(1);
          else if (!incompressible && sub == 2) type = "MASS_FLOW", item = v(2) + ", " + num(m);
          else return unusable("has an inlet kind this solver's inlets do not take");
          if (incompressible) {
            if (!inlets.empty()) inletTypes += ",";
            inletTypes += " " + type;
          } else if (inletTypes.empty()) {
            inletTypes = " " + type;
          } else if (inletTypes != " " + type) {
            // A compressible solve has one inlet kind for all its inlets.
            return unusable("is an inlet of another kind than the case's other inlets");
          }
          addNameToList(name + ", " + item + ", " + direction, inlets);
          break;
        }
        case BC_OUTLET: {
          if (n != 1) return unusable("needs one value in step 1");
          const int sub = row->subType;
          if (sub == 7 && incompressible) return unusable("is a supersonic outlet, which an incompressible solve has none of");
          if (sub == 7) {
            addNameToList(name, supersonicOut);
            break;
          }
          std::string type;
          if (sub == 6) type = "PRESSURE_OUTLET";
          else if (incompressible && sub == 2) type = "MASS_FLOW_OUTLET";
          else return unusable("has an outlet kind this solver's outlets do not take");
          if (!outlets.empty()) outletTypes += ",";
          outletTypes += " " + type;
          addNameToList(name + ", " + v(0), outlets);
          break;
        }
        default:
          return unusable("is of a kind SU2 has no marker for");
      }
    } catch (const NotFinite& value) {
      return unusable("holds a value that is not a finite number (" + value.text + ")");
    } catch (const BlankValue&) {
      return unusable("leaves a value it needs blank");
    }
  }
  auto marker = [&](const char* key, const std::string& items) {
    if (!items.empty()) out << key << items << " )\n";
  };
  out << "% ----------------------- BOUNDARY CONDITION DEFINITION -----------------------%\n";
  marker("MARKER_EULER= ( ", euler);
  marker("MARKER_FAR= ( ", far);
  marker("MARKER_SYM= ( ", sym);
  marker("MARKER_HEATFLUX= ( ", heatFlux);
  marker("MARKER_HEATTRANSFER= ( ", heatTransfer);
  marker("MARKER_ISOTHERMAL= ( ", isothermal);
  if (!inlets.empty()) {
    out << (incompressible ? "INC_INLET_TYPE= " : "INLET_TYPE= ") << inletTypes << "\n";
    marker("MARKER_INLET= ( ", inlets);
  }
  marker("MARKER_SUPERSONIC_INLET= ( ", supersonicIn);
  if (!outlets.empty()) {
    // Compressible outlets are pressure outlets and take no type list.
    if (incompressible) out << "INC_OUTLET_TYPE= " << outletTypes << "\n";
    marker("MARKER_OUTLET= ( ", outlets);
  }
  marker("MARKER_SUPERSONIC_OUTLET= ( ", supersonicOut);
  if (!euler.empty()) {
    out << "% ------------------------ SURFACES IDENTIFICATION ----------------------------%\n";
    marker("MARKER_PLOTTING = ( ", euler);
    marker("MARKER_MONITORING = ( ", euler);
  }
  return true;
}

void installSu2Deck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::Su2, [](const DeckRequest& request) {
    Su2Control deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
