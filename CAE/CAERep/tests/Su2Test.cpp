#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropFluid.h"
#include "MatPropSpecificHeat.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "UnitsHub.h"
#include "kvUnitTypes.h"
#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CaseFixture.h"
#include "CcxFixture.h"
#include "ExceptionHandler.h"
#include "MyMaterialBase.h"
#include "Su2Control.h"
#include "../../../Base/tests/FullDisk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>

using namespace kvCAE;
using namespace caseTest;

namespace {

/// A reader of SU2 7 configuration files as the solver reads them: '%' starts a comment, an
/// option is KEY= value, and every option must be one SU2 knows with a value of its kind.
struct Su2Config {
  std::map<std::string, std::string> options;
  std::vector<std::string> errors;

  enum Kind { Enum, Number, Integer, NumberList, EnumList, Markers, Name, YesNo };
  struct Spec {
    Kind kind;
    std::set<std::string> words;
    int perMarker = 0;  ///< values after each marker name in a marker list
  };

  static const std::map<std::string, Spec>& specs() {
    static const std::map<std::string, Spec> table = {
        {"SOLVER", {Enum, {"EULER", "NAVIER_STOKES", "RANS", "INC_EULER", "INC_NAVIER_STOKES", "INC_RANS",
                           "HEAT_EQUATION", "FEM_EULER", "FEM_NAVIER_STOKES", "ELASTICITY", "MULTIPHYSICS"}}},
        {"KIND_TURB_MODEL", {Enum, {"NONE", "SA", "SA_NEG", "SST", "SA_E", "SA_COMP", "SA_E_COMP", "SST_SUST"}}},
        {"HYBRID_RANSLES", {Enum, {"NONE", "SA_DES", "SA_DDES", "SA_ZDES", "SA_EDDES"}}},
        {"MATH_PROBLEM", {Enum, {"DIRECT", "CONTINUOUS_ADJOINT", "DISCRETE_ADJOINT"}}},
        {"RESTART_SOL", {YesNo, {}}},
        {"INC_DENSITY_MODEL", {Enum, {"CONSTANT", "BOUSSINESQ", "VARIABLE"}}},
        {"INC_DENSITY_INIT", {Number, {}}},
        {"INC_ENERGY_EQUATION", {YesNo, {}}},
        {"INC_TEMPERATURE_INIT", {Number, {}}},
        {"INC_VELOCITY_INIT", {NumberList, {}}},
        {"FLUID_MODEL", {Enum, {"STANDARD_AIR", "IDEAL_GAS", "VW_GAS", "PR_GAS", "CONSTANT_DENSITY", "INC_IDEAL_GAS",
                                "INC_IDEAL_GAS_POLY"}}},
        {"SPECIFIC_HEAT_CP", {Number, {}}},
        {"VISCOSITY_MODEL", {Enum, {"SUTHERLAND", "CONSTANT_VISCOSITY", "POLYNOMIAL_VISCOSITY"}}},
        {"MU_CONSTANT", {Number, {}}},
        {"CONDUCTIVITY_MODEL", {Enum, {"CONSTANT_CONDUCTIVITY", "CONSTANT_PRANDTL", "POLYNOMIAL_CONDUCTIVITY"}}},
        {"THERMAL_CONDUCTIVITY_CONSTANT", {Number, {}}},
        {"PRANDTL_LAM", {Number, {}}},
        {"PRANDTL_TURB", {Number, {}}},
        {"BODY_FORCE", {YesNo, {}}},
        {"BODY_FORCE_VECTOR", {NumberList, {}}},
        {"TIME_DOMAIN", {YesNo, {}}},
        {"TIME_MARCHING", {Enum, {"NO", "TIME_STEPPING", "DUAL_TIME_STEPPING-1ST_ORDER", "DUAL_TIME_STEPPING-2ND_ORDER",
                                  "HARMONIC_BALANCE"}}},
        {"TIME_STEP", {Number, {}}},
        {"TIME_ITER", {Integer, {}}},
        {"INNER_ITER", {Integer, {}}},
        {"WINDOW_CAUCHY_CRIT", {YesNo, {}}},
        {"WINDOW_START_ITER", {Integer, {}}},
        {"WINDOW_FUNCTION", {Enum, {"SQUARE", "HANN", "HANN_SQUARE", "BUMP"}}},
        {"MACH_NUMBER", {Number, {}}},
        {"AOA", {Number, {}}},
        {"SIDESLIP_ANGLE", {Number, {}}},
        {"INIT_OPTION", {Enum, {"REYNOLDS", "TD_CONDITIONS"}}},
        {"FREESTREAM_OPTION", {Enum, {"TEMPERATURE_FS", "DENSITY_FS"}}},
        {"FREESTREAM_PRESSURE", {Number, {}}},
        {"FREESTREAM_DENSITY", {Number, {}}},
        {"FREESTREAM_TEMPERATURE", {Number, {}}},
        {"REYNOLDS_NUMBER", {Number, {}}},
        {"REYNOLDS_LENGTH", {Number, {}}},
        {"REF_ORIGIN_MOMENT_X", {Number, {}}},
        {"REF_ORIGIN_MOMENT_Y", {Number, {}}},
        {"REF_ORIGIN_MOMENT_Z", {Number, {}}},
        {"REF_LENGTH", {Number, {}}},
        {"REF_AREA", {Number, {}}},
        {"REF_DIMENSIONALIZATION", {Enum, {"DIMENSIONAL", "FREESTREAM_PRESS_EQ_ONE", "FREESTREAM_VEL_EQ_MACH",
                                           "FREESTREAM_VEL_EQ_ONE"}}},
        {"MARKER_EULER", {Markers, {}, 0}},
        {"MARKER_FAR", {Markers, {}, 0}},
        {"MARKER_SYM", {Markers, {}, 0}},
        {"MARKER_HEATFLUX", {Markers, {}, 1}},
        {"MARKER_HEATTRANSFER", {Markers, {}, 2}},
        {"MARKER_ISOTHERMAL", {Markers, {}, 1}},
        {"INLET_TYPE", {Enum, {"TOTAL_CONDITIONS", "MASS_FLOW", "INPUT_FILE"}}},
        {"INC_INLET_TYPE", {EnumList, {"VELOCITY_INLET", "PRESSURE_INLET", "INPUT_FILE"}}},
        {"MARKER_INLET", {Markers, {}, 5}},
        {"MARKER_SUPERSONIC_INLET", {Markers, {}, 5}},
        {"INC_OUTLET_TYPE", {EnumList, {"PRESSURE_OUTLET", "MASS_FLOW_OUTLET"}}},
        {"MARKER_OUTLET", {Markers, {}, 1}},
        {"MARKER_SUPERSONIC_OUTLET", {Markers, {}, 0}},
        {"MARKER_PLOTTING", {Markers, {}, 0}},
        {"MARKER_MONITORING", {Markers, {}, 0}},
        {"NUM_METHOD_GRAD", {Enum, {"GREEN_GAUSS", "WEIGHTED_LEAST_SQUARES", "LEAST_SQUARES"}}},
        {"OBJECTIVE_FUNCTION", {Enum, {"DRAG", "LIFT", "SIDEFORCE", "MOMENT_X", "MOMENT_Y", "MOMENT_Z", "EFFICIENCY",
                                       "EQUIVALENT_AREA", "NEARFIELD_PRESSURE", "FORCE_X", "FORCE_Y", "FORCE_Z",
                                       "THRUST", "TOTAL_HEATFLUX", "MAXIMUM_HEATFLUX", "INVERSE_DESIGN_PRESSURE",
                                       "INVERSE_DESIGN_HEATFLUX"}}},
        {"CFL_NUMBER", {Number, {}}},
        {"CFL_ADAPT", {YesNo, {}}},
        {"CFL_ADAPT_PARAM", {NumberList, {}}},
        {"RK_ALPHA_COEFF", {NumberList, {}}},
        {"ITER", {Integer, {}}},
        {"LINEAR_SOLVER", {Enum, {"BCGSTAB", "FGMRES", "RESTARTED_FGMRES", "CONJUGATE_GRADIENT", "SMOOTHER",
                                  "PASTIX_LDLT", "PASTIX_LU"}}},
        {"LINEAR_SOLVER_PREC", {Enum, {"JACOBI", "ILU", "LU_SGS", "LINELET", "NONE", "PASTIX_ILU", "PASTIX_LU_P",
                                       "PASTIX_LDLT_P"}}},
        {"LINEAR_SOLVER_ERROR", {Number, {}}},
        {"LINEAR_SOLVER_ITER", {Integer, {}}},
        {"MGLEVEL", {Integer, {}}},
        {"MGCYCLE", {Enum, {"V_CYCLE", "W_CYCLE", "FULL_MG"}}},
        {"MG_PRE_SMOOTH", {NumberList, {}}},
        {"MG_POST_SMOOTH", {NumberList, {}}},
        {"MG_CORRECTION_SMOOTH", {NumberList, {}}},
        {"MG_DAMP_RESTRICTION", {Number, {}}},
        {"MG_DAMP_PROLONGATION", {Number, {}}},
        {"CONV_NUM_METHOD_FLOW", {Enum, {"JST", "JST_KE", "LAX-FRIEDRICH", "CUSP", "ROE", "AUSM", "AUSMPLUSUP",
                                         "AUSMPLUSUP2", "HLLC", "TURKEL_PREC", "MSW", "FDS", "SLAU", "SLAU2", "L2ROE",
                                         "LMROE"}}},
        {"MUSCL_FLOW", {YesNo, {}}},
        {"SLOPE_LIMITER_FLOW", {Enum, {"NONE", "VENKATAKRISHNAN", "VENKATAKRISHNAN_WANG", "BARTH_JESPERSEN",
                                       "VAN_ALBADA_EDGE", "SHARP_EDGES", "WALL_DISTANCE"}}},
        {"VENKAT_LIMITER_COEFF", {Number, {}}},
        {"JST_SENSOR_COEFF", {NumberList, {}}},
        {"TIME_DISCRE_FLOW", {Enum, {"RUNGE-KUTTA_EXPLICIT", "EULER_IMPLICIT", "EULER_EXPLICIT",
                                     "CLASSICAL_RK4_EXPLICIT", "ADER_DG"}}},
        {"TIME_DISCRE_TURB", {Enum, {"EULER_IMPLICIT", "EULER_EXPLICIT"}}},
        {"CONV_FIELD", {EnumList, {"RMS_DENSITY", "RMS_PRESSURE", "RMS_MOMENTUM-X", "RMS_ENERGY", "DRAG", "LIFT",
                                   "RMS_TEMPERATURE"}}},
        {"CONV_RESIDUAL_MINVAL", {Number, {}}},
        {"CONV_STARTITER", {Integer, {}}},
        {"CONV_CAUCHY_ELEMS", {Integer, {}}},
        {"CONV_CAUCHY_EPS", {Number, {}}},
        {"MESH_FILENAME", {Name, {}}},
        {"MESH_FORMAT", {Enum, {"SU2", "CGNS", "RECTANGLE", "BOX"}}},
        {"MESH_OUT_FILENAME", {Name, {}}},
        {"SOLUTION_FILENAME", {Name, {}}},
        {"SOLUTION_ADJ_FILENAME", {Name, {}}},
        {"TABULAR_FORMAT", {Enum, {"CSV", "TECPLOT"}}},
        {"CONV_FILENAME", {Name, {}}},
        {"RESTART_FILENAME", {Name, {}}},
        {"RESTART_ADJ_FILENAME", {Name, {}}},
        {"VOLUME_FILENAME", {Name, {}}},
        {"VOLUME_ADJ_FILENAME", {Name, {}}},
        {"GRAD_OBJFUNC_FILENAME", {Name, {}}},
        {"SURFACE_FILENAME", {Name, {}}},
        {"SURFACE_ADJ_FILENAME", {Name, {}}},
        {"OUTPUT_WRT_FREQ", {NumberList, {}}},
        {"HISTORY_OUTPUT", {EnumList, {"TIME_ITER", "OUTER_ITER", "INNER_ITER", "CUR_TIME", "RMS_DENSITY",
                                       "RMS_MOMENTUM-X", "RMS_MOMENTUM-Y", "RMS_MOMENTUM-Z", "RMS_ENERGY",
                                       "RMS_NU_TILDE"}}},
    };
    return table;
  }

  /// The value's items as SU2 splits them: at blanks, '=', ',', '(', ')', ':' and ';'.
  static std::vector<std::string> items(const std::string& value) {
    std::vector<std::string> out;
    std::string token;
    for (char c : value + " ") {
      if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == '(' || c == ')' || c == ':' || c == ';' ||
          c == '=') {
        if (!token.empty()) out.push_back(token);
        token.clear();
      } else {
        token += c;
      }
    }
    return out;
  }

  static bool isNumber(const std::string& t) {
    char* end = nullptr;
    std::strtod(t.c_str(), &end);
    return !t.empty() && end && *end == 0;
  }

  explicit Su2Config(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::set<std::string> markers;
    while (std::getline(in, line)) {
      line = line.substr(0, line.find('%'));
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos) {
        errors.push_back("no option in: " + line);
        continue;
      }
      std::string key = line.substr(0, eq);
      key.erase(key.find_last_not_of(" \t") + 1);
      const std::string value = line.substr(eq + 1);
      auto spec = specs().find(key);
      if (spec == specs().end()) {
        errors.push_back("unknown option " + key);
        continue;
      }
      if (options.count(key) && key != "MARKER_PLOTTING") errors.push_back("option given twice: " + key);
      options[key] = value;
      const std::vector<std::string> parts = items(value);
      const Spec& s = spec->second;
      switch (s.kind) {
        case Enum:
          if (parts.size() != 1 || !s.words.count(parts[0])) errors.push_back(key + ": " + value);
          break;
        case YesNo:
          if (parts.size() != 1 || (parts[0] != "YES" && parts[0] != "NO")) errors.push_back(key + ": " + value);
          break;
        case Number:
        case Integer:
          if (parts.size() != 1 || !isNumber(parts[0]) ||
              (s.kind == Integer && parts[0].find_first_not_of("-0123456789") != std::string::npos))
            errors.push_back(key + ": " + value);
          break;
        case NumberList:
          for (const std::string& p : parts)
            if (!isNumber(p)) errors.push_back(key + ": " + value);
          break;
        case EnumList:
          for (const std::string& p : parts)
            if (!s.words.count(p)) errors.push_back(key + ": " + p);
          break;
        case Name:
          if (parts.size() != 1 || value.find('\'') != std::string::npos || value.find('"') != std::string::npos)
            errors.push_back(key + ": " + value);
          break;
        case Markers: {
          const std::size_t stride = static_cast<std::size_t>(s.perMarker) + 1;
          if (parts.empty() || parts.size() % stride) errors.push_back(key + ": " + value);
          for (std::size_t i = 0; i + stride <= parts.size(); i += stride) {
            if (!std::regex_match(parts[i], std::regex("ID_[0-9]+"))) errors.push_back(key + " marker " + parts[i]);
            for (std::size_t j = 1; j < stride; ++j)
              if (!isNumber(parts[i + j])) errors.push_back(key + " value " + parts[i + j]);
          }
          break;
        }
      }
    }
  }
  std::vector<std::string> values(const std::string& key) const {
    auto it = options.find(key);
    return it == options.end() ? std::vector<std::string>{} : items(it->second);
  }
};

CAEBC* condition(unsigned id, BCType type, std::vector<double> values, int subType = 0) {
  auto* bc = new CAEBC(id, ("bc" + std::to_string(id)).c_str(), type, 1);
  bc->addStep(1, new BCEntry(1.0, std::vector<bool>(values.size(), true), values, kvGph::ConditionStepValue,
                             BCSubType(subType)));
  return bc;
}

CAESet* flowCase(unsigned kind) {
  auto* set = new CAESet(1, DOC_GENERIC);
  set->systemPart->physicsType = PHYSICS_FLUID;
  set->systemPart->analysisType = ANALYSIS_STATIC;
  set->systemPart->unitSystem = 1;
  set->systemPart->ambientTemperature = 293.15;  // K
  set->meshPart->lengthScale = 1.0;
  CAESolve& solve = *set->solvePart;
  solve.cfdSolver = kind;
  solve.cfdControls.spatialGradient = 1;
  solve.cfdControls.convectiveMethod = kind <= 3 ? 1 : 2;
  solve.cfdControls.iterationCount = 250;
  solve.timeSolver = 3;
  solve.linearSolver = LINEAR_ITERATIVE;
  solve.iterativeMethod = eIterativeMethodType(3);
  solve.preconditioner = eKrylovPreconditioner(1);
  solve.cfdConvergence.convergenceField = 2;
  // A RANS solve names its turbulence model, as the study settings ask for.
  solve.turbulenceModel = kind == 3 || kind == 6 ? 3 : 0;
  return set;
}

struct Written {
  bool ok = false;
  std::string text;
  std::string error;
  std::vector<std::string> warnings;
};

Written write(CAESet* set, const fs::path& dir) {
  CAERep repository;
  repository.add(1, set);
  repository.setActiveDocument(1, "Flow", "SU2");
  Su2Control writer;
  Written w;
  w.ok = writer.writeScripts(dir.string(), &repository);
  w.error = writer.error();
  w.warnings = writer.warnings();
  if (fs::exists(dir / "su2_korvan.cfg")) w.text = readFile(dir / "su2_korvan.cfg");
  return w;
}

/// Writes the configuration of a channel of the fluid (inlet 1 at 10 m/s, outlet 2) with the
/// units hub showing the display system; the hub's units are restored after.
Written writeChannel(CAESet* set, kvMat::MyMaterial& fluid, int display, const std::string& folder) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  set->bcSet->addBC(condition(1, BC_INLET, {300, 10, 0, 0, 0, 5}, 3));
  set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
  set->dcSet->add(1, new CAEDC("water", &fluid));
  hub->systems.system = kvUnit::UnitSystemType(display);
  Written w = write(set, ownFolder(folder));
  hub->systems = saved;
  return w;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

/// Writes the case over an old file. Where `expected` is empty the file is refused with an error
/// holding each of `words` and the old file stays; else it is written, reads without an error,
/// and the values of `key` begin with `expected` (are `expected` when `whole`).
void expectWrittenOrRefused(CAESet* set, const fs::path& dir, const std::vector<std::string>& words, const char* key,
                            const std::vector<std::string>& expected, bool whole) {
  writeFile(dir / "su2_korvan.cfg", "old\n");
  const Written w = write(set, dir);
  EXPECT_EQ(w.ok, !expected.empty()) << w.error << "\n" << w.text;
  if (expected.empty()) {
    for (const std::string& word : words) EXPECT_NE(w.error.find(word), std::string::npos) << w.error;
    EXPECT_EQ(w.text, "old\n");
    return;
  }
  const Su2Config config(w.text);
  EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
  std::vector<std::string> values = config.values(key);
  if (!whole && values.size() > expected.size()) values.resize(expected.size());
  EXPECT_EQ(values, expected) << w.text;
}

}  // namespace

TEST(Su2Config, IncompressibleChannelPassesTheOptionReader) {
  const fs::path dir = ownFolder("su2") / "study $HOME #1";
  kvMat::MaterialHub::initialize(0);
  kvMat::MyMaterial water(3, "Water");
  water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kvUnit::UnitType(10)));
  water.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                       new kvMat::DynamicViscosity(kvMat::Float, 0.001, kvUnit::UnitType(1302)));
  CAESet* set = flowCase(2);
  set->dcSet->add(1, new CAEDC("water", &water));
  set->solvePart->cfdControls.densityModel = 1;
  set->solvePart->cfdControls.fluidModel = 5;
  set->solvePart->cfdControls.viscosityModel = 2;
  set->bcSet->addBC(condition(1, BC_INLET, {300, 10, 0, 0, 0, 5}, 3));
  set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
  set->bcSet->addBC(condition(3, BC_SYMMETRY, {}));
  set->bcSet->addBC(condition(4, BC_HEAT_FLUX, {5.0, 1.0, 2.0}));
  set->bcSet->addBC(condition(5, BC_CONVECTION, {25.0, 293.15}));
  set->bcSet->addBC(condition(6, BC_INLET, {1.5e5, 0, 0, 1, 1, 0}, 4));
  set->bcSet->addBC(condition(7, BC_OUTLET, {0.2}, 2));
  Written w = write(set, dir);
  ASSERT_TRUE(w.ok) << w.error;
  Su2Config config(w.text);
  EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;

  EXPECT_EQ(config.values("SOLVER"), std::vector<std::string>{"INC_NAVIER_STOKES"});
  EXPECT_EQ(config.values("INC_INLET_TYPE"), (std::vector<std::string>{"VELOCITY_INLET", "PRESSURE_INLET"}));
  EXPECT_EQ(config.values("MARKER_INLET"),
            (std::vector<std::string>{"ID_1", "300", "5", "0", "0", "1", "ID_6", "150000", "0", "0.707106781187",
                                      "0.707106781187", "0"}));
  EXPECT_EQ(config.values("INC_OUTLET_TYPE"), (std::vector<std::string>{"PRESSURE_OUTLET", "MASS_FLOW_OUTLET"}));
  EXPECT_EQ(config.values("MARKER_OUTLET"), (std::vector<std::string>{"ID_2", "0", "ID_7", "0.2"}));
  EXPECT_EQ(config.values("MARKER_HEATFLUX"), (std::vector<std::string>{"ID_4", "5"}));
  EXPECT_EQ(config.values("MARKER_HEATTRANSFER"), (std::vector<std::string>{"ID_5", "25", "293.15"}));
  // The iteration count reaches SU2 without CFL adaptation; files are bare names.
  EXPECT_EQ(config.values("CFL_ADAPT"), std::vector<std::string>{"NO"});
  EXPECT_EQ(config.values("ITER"), std::vector<std::string>{"250"});
  EXPECT_EQ(config.values("MESH_FILENAME"), std::vector<std::string>{"mesh_korvan.su2"});
  EXPECT_EQ(config.values("CONV_FIELD"), std::vector<std::string>{"RMS_PRESSURE"});
  EXPECT_EQ(config.values("LINEAR_SOLVER"), std::vector<std::string>{"SMOOTHER"});
  EXPECT_EQ(config.values("LINEAR_SOLVER_PREC"), std::vector<std::string>{"JACOBI"});
  EXPECT_EQ(w.text.find("MUSCL_FLOW"), std::string::npos);
  EXPECT_NE(w.text.rfind("RMS_NU_TILDE)\n\n"), std::string::npos);
  EXPECT_TRUE(w.warnings.empty()) << joined(w.warnings);
  EXPECT_EQ(config.values("INC_DENSITY_INIT"), std::vector<std::string>{"998.2"});
  EXPECT_EQ(config.values("MU_CONSTANT"), std::vector<std::string>{"0.001"});

  // A millimetre case is written as it is, with a warning that SU2 reads SI.
  CAESet* mm = flowCase(2);
  mm->systemPart->unitSystem = 7;
  Written millimetres = write(mm, dir);
  ASSERT_TRUE(millimetres.ok);
  ASSERT_EQ(millimetres.warnings.size(), 1u);
  EXPECT_NE(millimetres.warnings[0].find("SI"), std::string::npos);

  // The same writer then asked for a folder that cannot be made (below a file): that write
  // fails, and the warning of the write before it is none of its own.
  {
    CAERep repository;
    CAESet* again = flowCase(2);
    again->systemPart->unitSystem = 7;
    repository.add(1, again);
    repository.setActiveDocument(1, "Flow", "SU2");
    Su2Control writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &repository)) << writer.error();
    ASSERT_EQ(writer.warnings().size(), 1u);
    writeFile(dir / "a file", "x\n");
    EXPECT_FALSE(writer.writeScripts((dir / "a file" / "study").string(), &repository));
    EXPECT_FALSE(writer.error().empty());
    EXPECT_TRUE(writer.warnings().empty()) << joined(writer.warnings());
  }
  kvMat::MaterialHub::destruct();
}

// A value that the fluid's models need and its material does not give read as 0 and went out
// as "INC_DENSITY_INIT= 0", "MU_CONSTANT= 0", "SPECIFIC_HEAT_CP= 0" or "PRANDTL_LAM= 0": SU2
// divides by the density, the specific heat and the Prandtl numbers, and a viscous solve of no
// viscosity runs inviscid. The file is refused, naming the value, and the old one stays; a
// fluid given by its kinematic viscosity and its density has the dynamic viscosity of both.
TEST(Su2Config, AFluidWithoutAValueItsModelsNeedKeepsTheOldFile) {
  kvMat::MaterialHub::initialize(0);
  {
    const kvUnit::UnitType kgM3 = kvUnit::UnitType(10), pascalSecond = kvUnit::UnitType(1302);
    struct Case {
      const char* what;
      bool density, dynamic, kinematic, cp, prandtl;
      int densityModel, viscosityModel, conductivityModel;
      const char* named;  ///< the value the refusal names; null: written
      const char* key;    ///< and the line that gives it
      const char* value;
    } cases[] = {
        {"all given", true, true, false, true, true, 1, 2, 2, nullptr, "MU_CONSTANT", "0.001"},
        {"no density", false, true, false, true, true, 1, 2, 2, "no density", nullptr, nullptr},
        {"no density, variable density model", false, true, false, true, true, 3, 2, 2, nullptr, "MU_CONSTANT",
         "0.001"},
        {"no viscosity", true, false, false, true, true, 1, 2, 2, "no dynamic viscosity", nullptr, nullptr},
        {"no viscosity, Sutherland's", true, false, false, true, true, 1, 1, 2, nullptr, "VISCOSITY_MODEL",
         "SUTHERLAND"},
        {"a kinematic viscosity", true, false, true, true, true, 1, 2, 2, nullptr, "MU_CONSTANT", "0.0009982"},
        {"a kinematic viscosity, no density", false, false, true, true, true, 3, 2, 2, "no dynamic viscosity",
         nullptr, nullptr},
        {"no specific heat", true, true, false, false, true, 1, 2, 2, "no specific heat", nullptr, nullptr},
        {"no Prandtl numbers", true, true, false, true, false, 1, 2, 2, "no laminar Prandtl number", nullptr,
         nullptr},
        {"no Prandtl numbers, constant conductivity", true, true, false, true, false, 1, 2, 0, nullptr,
         "INC_DENSITY_INIT", "998.2"},
    };
    const fs::path dir = ownFolder("su2-fluid-values");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      writeFile(dir / "su2_korvan.cfg", "old\n");
      kvMat::MyMaterial fluid(3, "Oil");
      if (c.density) fluid.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kgM3));
      if (c.dynamic)
        fluid.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                             new kvMat::DynamicViscosity(kvMat::Float, 0.001, pascalSecond));
      if (c.kinematic)
        fluid.addMatProperty(kvMat::MatPropertyType::KinematicViscosity,
                             new kvMat::KinematicViscosity(1e-6, kvUnit::UnitType(1321)));
      if (c.cp)
        fluid.addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                             new kvMat::SpecificHeatCp(kvMat::Float, 4182.0, kvUnit::UnitType(91)));
      if (c.prandtl) {
        fluid.addMatProperty(kvMat::MatPropertyType(1003), new kvMat::LemalarPrandtlNumber(7.0));
        fluid.addMatProperty(kvMat::MatPropertyType(1004), new kvMat::TurbulentPrandtlNumber(0.9));
      }
      CAESet* set = flowCase(2);
      set->solvePart->cfdControls.densityModel = c.densityModel;
      set->solvePart->cfdControls.fluidModel = 5;
      set->solvePart->cfdControls.incompressibleEnergy = true;
      set->solvePart->cfdControls.viscosityModel = c.viscosityModel;
      set->solvePart->cfdControls.conductivityModel = c.conductivityModel;
      const Written w = writeChannel(set, fluid, 1, "su2-fluid-values");
      if (c.named) {
        EXPECT_FALSE(w.ok) << w.text;
        EXPECT_NE(w.error.find("the fluid material \"Oil\" gives " + std::string(c.named)), std::string::npos)
            << w.error;
        EXPECT_EQ(w.text, "old\n");
        continue;
      }
      ASSERT_TRUE(w.ok) << w.error;
      Su2Config config(w.text);
      EXPECT_TRUE(config.errors.empty()) << joined(config.errors);
      EXPECT_EQ(config.values(c.key), std::vector<std::string>{c.value}) << w.text;
      for (const char* key : {"INC_DENSITY_INIT", "MU_CONSTANT", "SPECIFIC_HEAT_CP", "PRANDTL_LAM", "PRANDTL_TURB"})
        for (const std::string& v : config.values(key)) EXPECT_GT(std::stod(v), 0.0) << key;
    }
    // An inviscid solve conducts no heat by its Prandtl numbers: their lack refuses nothing.
    kvMat::MyMaterial dense(3, "Oil");
    dense.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kgM3));
    CAESet* set = flowCase(1);
    set->solvePart->cfdControls.densityModel = 1;
    set->solvePart->cfdControls.conductivityModel = 2;
    const Written w = writeChannel(set, dense, 1, "su2-fluid-values");
    EXPECT_TRUE(w.ok) << w.error;
  }
  kvMat::MaterialHub::destruct();
}

// A density that overflows in the case's units (1e305 slinch/in^3 is no number of kg/m^3) read
// as none, and the file was refused for a fluid without a density (or a viscosity, where the
// kinematic one needs it): it is refused naming the overflow.
TEST(Su2Config, AFluidValueThatOverflowsInTheCasesUnitsIsNamed) {
  const ccxTest::MaterialHubScope hub;
  for (const bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "kinematic viscosity" : "dynamic viscosity");
    kvMat::MyMaterial oil(3, "Oil");
    oil.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1e305, kvUnit::UnitType(20)));
    if (kinematic)
      oil.addMatProperty(kvMat::MatPropertyType::KinematicViscosity,
                         new kvMat::KinematicViscosity(1e-6, kvUnit::UnitType(1321)));
    else
      oil.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                         new kvMat::DynamicViscosity(kvMat::Float, 0.001, kvUnit::UnitType(1302)));
    CAESet* set = flowCase(2);
    set->solvePart->cfdControls.densityModel = kinematic ? 3 : 1;
    set->solvePart->cfdControls.viscosityModel = 2;
    set->solvePart->cfdControls.conductivityModel = 0;
    const fs::path dir = ownFolder("su2-fluid-overflow");
    writeFile(dir / "su2_korvan.cfg", "old\n");
    const Written w = writeChannel(set, oil, 1, "su2-fluid-overflow");
    EXPECT_FALSE(w.ok) << w.text;
    EXPECT_EQ(w.text, "old\n");
    for (const char* word : {"\"Oil\"", "of the property \"Density\" overflows in the deck's units"})
      EXPECT_NE(w.error.find(word), std::string::npos) << word << ": " << w.error;
  }
}

// A conductivity that overflows in the case's units (1e305 BTU/(s in degF) is 7e309 W/(m K))
// read as none, and the constant conductivity model went out with SU2's default, air's, and a
// note that the fluid gives none: the file is refused naming the overflow, and the old file
// stays. A specific heat that overflows where no model takes it refuses nothing.
TEST(Su2Config, AConductivityThatOverflowsInTheCasesUnitsRefusesTheFile) {
  const ccxTest::MaterialHubScope hub;
  const struct {
    const char* what;
    int conductivityModel;
    bool written;
  } cases[] = {{"constant conductivity", 1, false}, {"no conductivity model", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvMat::MyMaterial water(3, "Hot");
    water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kvUnit::UnitType(10)));
    water.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                         new kvMat::IsotropicThermalConductivity(kvMat::Float, 1e305, kvUnit::UnitType(176)));
    CAESet* set = flowCase(2);
    set->solvePart->cfdControls.incompressibleEnergy = true;
    set->solvePart->cfdControls.conductivityModel = c.conductivityModel;
    const fs::path dir = ownFolder("su2-conductivity-overflow");
    writeFile(dir / "su2_korvan.cfg", "old\n");
    const Written w = writeChannel(set, water, 1, "su2-conductivity-overflow");
    if (c.written) {
      EXPECT_TRUE(w.ok) << w.error;
      EXPECT_EQ(w.text.find("THERMAL_CONDUCTIVITY_CONSTANT"), std::string::npos) << w.text;
      continue;
    }
    EXPECT_FALSE(w.ok) << w.text;
    EXPECT_EQ(w.text, "old\n");
    for (const char* word : {"\"Hot\"", "overflows in the deck's units"})
      EXPECT_NE(w.error.find(word), std::string::npos) << word << ": " << w.error;
  }
}

// SU2 solves one fluid, and it took the first part's: a second part of another density,
// viscosity or specific heat was solved as the first part's fluid (oil as water) without a word.
// It now refuses the file, naming both materials, and the old file stays. Parts of one material,
// or of two materials that give the same fluid (a dynamic viscosity, or a kinematic one and the
// density), are written; so are parts whose materials differ only in a value the file does not
// hold (a viscosity where the solve is inviscid or takes Sutherland's law), which were refused.
TEST(Su2Config, PartsOfDifferentFluidsKeepTheOldFile) {
  kvMat::MaterialHub::initialize(0);
  {
    auto material = [](int id, const char* name, double density, double kinematic, double dynamic, double cp) {
      auto m = std::make_unique<kvMat::MyMaterial>(id, name);
      m->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(density, kvUnit::UnitType(10)));
      if (kinematic > 0.0)
        m->addMatProperty(kvMat::MatPropertyType::KinematicViscosity,
                          new kvMat::KinematicViscosity(kinematic, kvUnit::UnitType(1321)));
      if (dynamic > 0.0)
        m->addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                          new kvMat::DynamicViscosity(kvMat::Float, dynamic, kvUnit::UnitType(1302)));
      m->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                        new kvMat::SpecificHeatCp(kvMat::Float, cp, kvUnit::UnitType(91)));
      return m;
    };
    const auto water = material(3, "Water", 1000.0, 0.0, 1e-3, 4182.0);
    const auto sameWater = material(4, "Water again", 1000.0, 1e-6, 0.0, 4182.0);
    const auto oil = material(5, "Oil", 900.0, 1.5e-4, 0.0, 1900.0);
    const auto thickWater = material(6, "Thick water", 1000.0, 0.0, 1e-2, 4182.0);
    const auto otherHeat = material(7, "Salt water", 1000.0, 0.0, 1e-3, 3990.0);
    const struct {
      const char* what;
      kvMat::MyMaterial* second;
      bool energy;          // the energy equation, which takes the specific heat
      const char* refusal;  // empty: written
      unsigned kind = 2;    // the CFD solver: 2 viscous, 1 inviscid incompressible
      int viscosityModel = 2;  // 2 a constant viscosity (MU_CONSTANT), 1 Sutherland's law
    } cases[] = {
        {"one material", water.get(), true, ""},
        {"the same fluid", sameWater.get(), true, ""},
        {"another density", oil.get(), true,
         "the material \"Oil\" of a part has another density than the material \"Water\" of the first part"},
        {"another viscosity", thickWater.get(), true, "the material \"Thick water\" of a part has another viscosity"},
        {"another specific heat", otherHeat.get(), true,
         "the material \"Salt water\" of a part has another specific heat"},
        {"another specific heat, no energy equation", otherHeat.get(), false, ""},
        {"another viscosity, inviscid", thickWater.get(), true, "", 1},
        {"another viscosity, Sutherland's law", thickWater.get(), true, "", 2, 1},
    };
    const fs::path dir = ownFolder("su2-fluids");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      writeFile(dir / "su2_korvan.cfg", "old\n");
      CAESet* set = flowCase(c.kind);
      set->solvePart->cfdControls.densityModel = 1;
      set->solvePart->cfdControls.fluidModel = 5;
      set->solvePart->cfdControls.incompressibleEnergy = c.energy;
      set->solvePart->cfdControls.viscosityModel = c.viscosityModel;
      set->solvePart->cfdControls.conductivityModel = 0;
      set->bcSet->addBC(condition(1, BC_INLET, {300, 10, 0, 0, 0, 5}, 3));
      set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
      set->dcSet->add(1, new CAEDC("Duct", water.get()));
      set->dcSet->add(2, new CAEDC("Tank", c.second));
      const Written w = write(set, dir);
      if (*c.refusal) {
        EXPECT_FALSE(w.ok);
        EXPECT_NE(w.error.find(c.refusal), std::string::npos) << w.error;
        EXPECT_EQ(w.text, "old\n");
        continue;
      }
      ASSERT_TRUE(w.ok) << w.error;
      Su2Config config(w.text);
      EXPECT_TRUE(config.errors.empty()) << joined(config.errors);
      EXPECT_EQ(config.values("INC_DENSITY_INIT"), std::vector<std::string>{"1000"}) << w.text;
      const bool viscous = c.kind == 2;
      EXPECT_EQ(config.values("MU_CONSTANT"), viscous && c.viscosityModel == 2 ? std::vector<std::string>{"0.001"}
                                                                             : std::vector<std::string>{})
          << w.text;
      EXPECT_EQ(config.values("SPECIFIC_HEAT_CP"),
                c.energy && viscous ? std::vector<std::string>{"4182"} : std::vector<std::string>{})
          << w.text;
    }
  }
  kvMat::MaterialHub::destruct();
}

TEST(Su2Config, CompressibleWordsAndMissingFreeStream) {
  const fs::path dir = ownFolder("su2");
  CAESet* set = flowCase(4);
  set->solvePart->cfdControls.objectiveFunction = 14;
  set->solvePart->cfdControls.cflAdapt = true;
  set->solvePart->cfdConvergence.convergenceField = 1;
  set->bcSet->addBC(condition(3, BC_EULER_WALL, {}));
  set->bcSet->addBC(condition(12, BC_EULER_WALL, {}));
  set->bcSet->addBC(condition(13, BC_FARFIELD, {}));
  set->bcSet->addBC(condition(14, BC_INLET, {300, 1e5, 0, 1, 0, 0}, 1));
  set->bcSet->addBC(condition(15, BC_INLET, {310, 1e5, 0, 0, 2, 0}, 1));
  set->bcSet->addBC(condition(16, BC_OUTLET, {1e5}, 6));
  set->bcSet->addBC(condition(17, BC_OUTLET, {0}, 7));
  Written w = write(set, dir);
  ASSERT_TRUE(w.ok) << w.error;
  Su2Config config(w.text);
  EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
  EXPECT_EQ(config.values("CONV_NUM_METHOD_FLOW"), std::vector<std::string>{"LAX-FRIEDRICH"});
  EXPECT_EQ(config.values("OBJECTIVE_FUNCTION"), std::vector<std::string>{"TOTAL_HEATFLUX"});
  EXPECT_EQ(config.values("CONV_FIELD"), std::vector<std::string>{"DRAG"});
  EXPECT_EQ(config.values("INLET_TYPE"), std::vector<std::string>{"TOTAL_CONDITIONS"});
  EXPECT_EQ(config.options.count("INC_INLET_TYPE"), 0u);
  EXPECT_EQ(config.options.count("INC_OUTLET_TYPE"), 0u);
  EXPECT_EQ(config.values("MARKER_SUPERSONIC_OUTLET"), std::vector<std::string>{"ID_17"});
  EXPECT_EQ(config.values("MARKER_EULER"), (std::vector<std::string>{"ID_3", "ID_12"}));
  EXPECT_EQ(config.values("MARKER_MONITORING"), (std::vector<std::string>{"ID_3", "ID_12"}));
  EXPECT_EQ(config.values("ITER"), std::vector<std::string>{"250"});
  EXPECT_TRUE(config.options.count("RK_ALPHA_COEFF"));
  // Without a free stream the rest of the file is still written, with a warning.
  EXPECT_EQ(config.options.count("MACH_NUMBER"), 0u);
  EXPECT_TRUE(config.options.count("MARKER_FAR"));
  EXPECT_FALSE(w.warnings.empty());
  EXPECT_NE(w.text.rfind("RMS_NU_TILDE)\n\n"), std::string::npos);
}

TEST(Su2Config, RefusedCasesKeepTheOldFile) {
  const fs::path dir = ownFolder("su2");
  writeFile(dir / "su2_korvan.cfg", "old\n");
  struct Case {
    const char* what;
    unsigned kind;
    BCType type;
    std::vector<double> values;
    int sub;
  } cases[] = {
      {"pressure condition has no marker keyword", 2, BC_PRESSURE, {1.0}, 0},
      {"velocity outlet of an incompressible solve", 2, BC_OUTLET, {1.0}, 5},
      {"total conditions in an incompressible solve", 2, BC_INLET, {1, 2, 3, 1, 0, 0}, 1},
      {"velocity inlet in a compressible solve", 5, BC_INLET, {1, 2, 3, 1, 0, 0}, 3},
      {"mass-flow outlet of a compressible solve", 5, BC_OUTLET, {1.0}, 2},
      {"temperature with two values", 2, BC_TEMPERATURE, {1.0, 2.0}, 0},
      {"inlet with five values", 2, BC_INLET, {1, 2, 3, 4, 5}, 3},
  };
  for (const Case& c : cases) {
    CAESet* set = flowCase(c.kind);
    set->bcSet->addBC(condition(8, c.type, c.values, c.sub));
    Written w = write(set, dir);
    EXPECT_FALSE(w.ok) << c.what;
    EXPECT_NE(w.error.find("ID_8"), std::string::npos) << c.what << ": " << w.error;
    EXPECT_EQ(w.text, "old\n") << c.what;
  }
  {
    // A wall whose temperature is left free names no temperature for an isothermal marker.
    CAESet* set = flowCase(2);
    CAEBC* free = condition(8, BC_TEMPERATURE, {300.0});
    free->getBCEntry(1)->imposed = {false};
    set->bcSet->addBC(free);
    Written w = write(set, dir);
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.error.find("ID_8 (bc8) leaves its temperature free"), std::string::npos) << w.error;
    EXPECT_EQ(w.text, "old\n");
  }
  // An inlet velocity component freed after it was given a value keeps that value in the row;
  // SU2's inlets take their speed and direction from all three components and have no free one.
  const struct {
    unsigned kind;
    int sub;
    std::size_t freed;  // the velocity component left free
    const char* named;
  } freed[] = {{2, 3, 1, "velocity Y"}, {5, 1, 0, "velocity X"}, {4, 7, 2, "velocity Z"}};
  for (const auto& c : freed) {
    SCOPED_TRACE(c.named);
    CAESet* set = flowCase(c.kind);
    CAEBC* inlet = condition(8, BC_INLET, {300, 1e5, 1.2, 3, 4, 5}, c.sub);
    inlet->getBCEntry(1)->imposed[c.freed + 3] = false;
    set->bcSet->addBC(inlet);
    Written w = write(set, dir);
    EXPECT_FALSE(w.ok) << w.text;
    EXPECT_NE(w.error.find(std::string("ID_8 (bc8) leaves its ") + c.named + " free"), std::string::npos) << w.error;
    EXPECT_NE(w.error.find("cannot leave one free"), std::string::npos) << w.error;
    EXPECT_EQ(w.text, "old\n");
  }
  // SU2 7 has no wave solver.
  CAESet* wave = flowCase(7);
  Written w = write(wave, dir);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.text, "old\n");

  CCaeHub hub;
  hub.setCAE(1, flowCase(8));
  hub.setActiveDocument(1, "Heat", "SU2");
  CaeStatus status = hub.writeSu2SolverScript(dir.string());
  ASSERT_TRUE(status.ok) << status.message;
  EXPECT_NE(readFile(dir / "su2_korvan.cfg").find("SOLVER= HEAT_EQUATION\n"), std::string::npos);
}

// SU2 stops on an option that is given no value, which an emptied list written as "( )" is: such a
// list refuses the file, naming the option, and the old file stays. The same case with its lists
// whole is written and reads back.
TEST(Su2Config, AnEmptiedListKeepsTheOldFile) {
  const fs::path dir = ownFolder("su2");
  const struct {
    const char* option;
    std::function<void(CAESolve&)> empty;
  } cases[] = {
      {"CFL_ADAPT_PARAM", [](CAESolve& s) { s.cfdControls.cflAdaptParameters.clear(); }},
      {"RK_ALPHA_COEFF", [](CAESolve& s) { s.cfdControls.rungeKuttaAlpha.clear(); }},
      {"MG_PRE_SMOOTH", [](CAESolve& s) { s.multiGrid.preSmooth.clear(); }},
      {"MG_POST_SMOOTH", [](CAESolve& s) { s.multiGrid.postSmooth.clear(); }},
      {"MG_CORRECTION_SMOOTH", [](CAESolve& s) { s.multiGrid.correctionSmooth.clear(); }},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option ? c.option : "whole lists");
    CAESet* set = flowCase(4);
    set->solvePart->cfdControls.cflAdapt = true;
    set->solvePart->multiGrid.levelCount = 2;
    set->bcSet->addBC(condition(3, BC_EULER_WALL, {}));
    if (c.empty) c.empty(*set->solvePart);
    writeFile(dir / "su2_korvan.cfg", "old\n");
    const Written w = write(set, dir);
    if (c.option) {
      EXPECT_FALSE(w.ok) << w.text;
      EXPECT_NE(w.error.find(std::string("the SU2 option ") + c.option), std::string::npos) << w.error;
      EXPECT_EQ(w.text, "old\n");
      continue;
    }
    ASSERT_TRUE(w.ok) << w.error;
    const Su2Config config(w.text);
    EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
    for (const char* option : {"CFL_ADAPT_PARAM", "RK_ALPHA_COEFF", "MG_PRE_SMOOTH", "MG_POST_SMOOTH",
                               "MG_CORRECTION_SMOOTH"})
      EXPECT_FALSE(config.values(option).empty()) << option << "\n" << w.text;
  }
}

// SU2 reads its numbers with a stream that takes neither "nan" nor "inf": a value of the case that
// is not a finite number refuses the file, naming the marker where it stands in one.
TEST(Su2Config, AValueThatIsNotAFiniteNumberKeepsTheOldFile) {
  const fs::path dir = ownFolder("su2");
  writeFile(dir / "su2_korvan.cfg", "old\n");
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* what;
    BCType type;
    std::vector<double> values;
    int sub;
    double cfl;
    const char* reason;
  } cases[] = {
      {"inlet direction", BC_INLET, {300, 10, 0, 0, nan, 5}, 3, 1.0, "ID_8"},
      {"inlet temperature", BC_INLET, {inf, 10, 0, 0, 0, 5}, 3, 1.0, "ID_8"},
      {"outlet pressure", BC_OUTLET, {-inf}, 6, 1.0, "ID_8"},
      {"heat flux", BC_HEAT_FLUX, {nan}, 0, 1.0, "ID_8"},
      {"convection", BC_CONVECTION, {25.0, inf}, 0, 1.0, "ID_8"},
      {"CFL number", BC_SYMMETRY, {}, 0, nan, "not a finite number"},
  };
  for (const Case& c : cases) {
    CAESet* set = flowCase(2);
    set->solvePart->cfdControls.cflNumber = c.cfl;
    set->bcSet->addBC(condition(8, c.type, c.values, c.sub));
    Written w = write(set, dir);
    EXPECT_FALSE(w.ok) << c.what << "\n" << w.text;
    EXPECT_NE(w.error.find(c.reason), std::string::npos) << c.what << ": " << w.error;
    EXPECT_NE(w.error.find("not a finite number"), std::string::npos) << c.what << ": " << w.error;
    EXPECT_EQ(w.text, "old\n") << c.what;
  }
}

// A value left blank holds the unset marker: a blank velocity component of an inlet is 0, so the
// direction stays a unit vector; a blank temperature, pressure or heat flux that a marker needs
// refuses the file. The marker never reaches the configuration.
TEST(Su2Config, BlankValuesNeverReachTheConfiguration) {
  const double unset = kvUnit::dInvalidValue;
  const fs::path dir = ownFolder("su2");
  {
    CAESet* set = flowCase(2);
    set->bcSet->addBC(condition(1, BC_INLET, {300, 10, unset, unset, unset, 5}, 3));
    set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
    Written w = write(set, dir);
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(Su2Config(w.text).values("MARKER_INLET"), (std::vector<std::string>{"ID_1", "300", "5", "0", "0", "1"}))
        << w.text;
    EXPECT_FALSE(std::regex_search(w.text, std::regex("e-[23][0-9]"))) << w.text;
  }
  writeFile(dir / "su2_korvan.cfg", "old\n");
  struct Case {
    const char* what;
    BCType type;
    std::vector<double> values;
    int sub;
  } cases[] = {
      {"inlet temperature", BC_INLET, {unset, 10, 0, 0, 0, 5}, 3},
      {"inlet pressure", BC_INLET, {300, unset, 0, 0, 0, 5}, 4},
      {"outlet pressure", BC_OUTLET, {unset}, 6},
      {"heat flux", BC_HEAT_FLUX, {unset}, 0},
  };
  for (const Case& c : cases) {
    CAESet* set = flowCase(2);
    set->bcSet->addBC(condition(8, c.type, c.values, c.sub));
    Written w = write(set, dir);
    EXPECT_FALSE(w.ok) << c.what << "\n" << w.text;
    EXPECT_NE(w.error.find("ID_8"), std::string::npos) << c.what << ": " << w.error;
    EXPECT_NE(w.error.find("blank"), std::string::npos) << c.what << ": " << w.error;
    EXPECT_EQ(w.text, "old\n") << c.what;
  }
}

// An inlet's velocity in tiny or huge numbers has a length and a direction like any other: its
// squares leave the doubles, and the direction was refused as "no flow direction" or divided by
// an infinite length.
TEST(Su2Config, AnInletVelocityOfTinyOrHugeComponentsKeepsItsDirection) {
  const fs::path dir = ownFolder("su2");
  const struct {
    double x, z;
    const char* speed;
  } cases[] = {{3e-170, -4e-170, "5e-170"}, {3e200, -4e200, "5e+200"}, {3.0, -4.0, "5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x));
    CAESet* set = flowCase(2);
    set->bcSet->addBC(condition(1, BC_INLET, {300, 10, 0, c.x, 0, c.z}, 3));
    set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
    Written w = write(set, dir);
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(Su2Config(w.text).values("MARKER_INLET"),
              (std::vector<std::string>{"ID_1", "300", c.speed, "0.6", "0", "-0.8"}))
        << w.text;
  }
}

// The study folder is made under the very bytes the file is then written under: a folder name
// in UTF-8 outside ASCII gets its file, and no second folder under a misread name.
TEST(Su2Config, AFolderOutsideAsciiIsMadeUnderItsOwnName) {
  const fs::path parent = ownFolder("su2-folder");
  fs::remove_all(parent);
  fs::create_directories(parent);
  const std::string study = parent.string() + "/caf\xC3\xA9 \xE2\x82\xAC/study";
  CAESet* set = flowCase(2);
  set->bcSet->addBC(condition(1, BC_SYMMETRY, {}));
  CAERep repository;
  repository.add(1, set);
  repository.setActiveDocument(1, "Flow", "SU2");
  Su2Control writer;
  bool ok = false;
  try {
    ok = writer.writeScripts(study, &repository);
  } catch (const Viraz::ExceptionHandler& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_TRUE(ok) << writer.error();
  EXPECT_TRUE(fs::is_regular_file(fs::path(study) / "su2_korvan.cfg"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(parent)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"caf\xC3\xA9 \xE2\x82\xAC"});
}

namespace {

/// An isotropic elastic material (E, nu) without a density.
class IsotropicSteel : public kvMat::MyMaterialBase {
 public:
  IsotropicSteel() { setId(7); }
  bool hasProperty(kvMat::MatPropertyType kind) const override { return static_cast<int>(kind) == 514; }
  bool getPropertyValue(kvMat::MatPropertyType kind, const char* name, kvMat::SeparatorVariantType& cell, double& value,
                        std::vector<double>&, std::vector<double>&) override {
    cell = kvMat::SeparatorVariantType(1);
    if (static_cast<int>(kind) != 514 || !name) return false;
    if (std::string(name) == "Young's Modulus") return value = 2.1e11, true;
    if (std::string(name) == "Poisson's Ratio") return value = 0.3, true;
    return false;
  }
};

}  // namespace

TEST(FlowDecks, HubHasAWriterForEveryFlowAndOtherSolverDeck) {
  const fs::path dir = ownFolder("flow-decks");
  CCaeHub hub;
  CAESet* set = flowCase(2);
  set->bcSet->addBC(condition(1, BC_SYMMETRY, {}));
  // A part with its material: the structural decks assign it.
  IsotropicSteel material;
  auto* part = new CAEDC("Body", &material);
  part->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  set->dcSet->add(1, part);
  hub.setCAE(1, set);
  hub.setActiveDocument(1, "Flow", "SU2");
  using Write = CaeStatus (CCaeHub::*)(const std::string&);
  const std::pair<const char*, Write> decks[] = {
      {"OpenFOAM", &CCaeHub::writeOpenFoamSolverScript},   {"SU2", &CCaeHub::writeSu2SolverScript},
      {"LAMMPS", &CCaeHub::writeLammpsScript},             {"LS-DYNA", &CCaeHub::writeLsDynaScript},
      {"starter", &CCaeHub::writeRadiossStarterScript},    {"engine", &CCaeHub::writeRadiossEngineScript},
      {"Code_Aster", &CCaeHub::writeCodeAsterScript},      {"Palace", &CCaeHub::writePalaceScript},
      {"NGSolve", &CCaeHub::writeNgSolveScript}};
  for (const auto& [name, write] : decks) {
    CaeStatus status = (hub.*write)(dir.string());
    EXPECT_EQ(status.message.find("cannot be written by this build"), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::exists(dir / "su2_korvan.cfg"));
  EXPECT_TRUE(fs::exists(dir / "lsdyna_control_korvan.k"));
  EXPECT_TRUE(fs::exists(dir / "radioss_korvan_0001.rad"));
  // Code_Aster writes structural studies only: the flow case is refused, the same case as a
  // structural one, held by a support, is written.
  EXPECT_FALSE(fs::exists(dir / "korvan.export"));
  set->setPhysicsType(PHYSICS_STRUCTURAL);
  set->bcSet->addBC(condition(2, BC_FIXED_SUPPORT, {0, 0, 0}));
  const CaeStatus aster = hub.writeCodeAsterScript(dir.string());
  EXPECT_TRUE(aster.ok) << aster.message;
  EXPECT_TRUE(fs::exists(dir / "korvan.export"));
  EXPECT_FALSE(fs::exists(dir / "params.json"));
}

// The flow and explicit decks written through the hub onto a full disk (files limited to no
// byte, a few bytes, half and all but one byte of the deck's largest file): each write fails,
// and every file in the folder is one of the earlier write or whole, none cut short.
TEST(FlowDecks, EveryDeckOnAFullDiskFailsAndCutsNoFile) {
  using Write = CaeStatus (CCaeHub::*)(const std::string&);
  const std::pair<const char*, Write> decks[] = {
      {"SU2", &CCaeHub::writeSu2SolverScript},         {"LS-DYNA", &CCaeHub::writeLsDynaScript},
      {"engine", &CCaeHub::writeRadiossEngineScript},  {"OpenFOAM", &CCaeHub::writeOpenFoamSolverScript}};
  IsotropicSteel material;
  // The flow case of 250 or 400 iterations, so that the earlier deck differs from the new one.
  const auto hubFor = [&](int iterations) {
    auto hub = std::make_unique<CCaeHub>();
    CAESet* set = flowCase(2);
    set->solvePart->cfdControls.iterationCount = iterations;
    set->bcSet->addBC(condition(1, BC_SYMMETRY, {}));
    auto* part = new CAEDC("Body", &material);
    part->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    set->dcSet->add(1, part);
    hub->setCAE(1, set);
    hub->setActiveDocument(1, "Flow", "SU2");
    return hub;
  };
  for (const auto& [name, write] : decks) {
    const fs::path dir = ownFolder("flow-decks-full-disk") / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const CaeStatus whole = (*hubFor(400).*write)(dir.string());
    ASSERT_TRUE(whole.ok) << name << ": " << whole.message;
    const std::map<std::string, std::string> written = filesBelow(dir);
    std::size_t largest = 0;
    for (const auto& [file, bytes] : written) largest = std::max(largest, bytes.size());
    ASSERT_GT(largest, 0u) << name;
    // (The LS-DYNA control file is one line feed: only no byte cuts it.)
    std::set<rlim_t> limits;
    for (const rlim_t limit : {rlim_t(0), rlim_t(5), rlim_t(largest / 2), rlim_t(largest - 1)})
      if (limit < largest) limits.insert(limit);
    for (const rlim_t limit : limits) {
      SCOPED_TRACE(std::string(name) + ", files of at most " + std::to_string(limit) + " bytes");
      fs::remove_all(dir);
      fs::create_directories(dir);
      ASSERT_TRUE((*hubFor(250).*write)(dir.string()).ok);
      const std::map<std::string, std::string> before = filesBelow(dir);
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] { return bool((*hubFor(400).*write)(dir.string())); });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      for (const auto& [file, bytes] : filesBelow(dir)) {
        const auto old = before.find(file);
        const auto complete = written.find(file);
        EXPECT_TRUE((old != before.end() && old->second == bytes) || (complete != written.end() && complete->second == bytes))
            << file << " is neither the earlier file nor the complete new one (" << bytes.size() << " bytes)";
      }
    }
  }
}

// SU2 writes its files when the iteration count is a multiple of the frequency: a frequency of
// 0 would divide by zero in the solver. It refuses the file, and the old one stays.
TEST(Su2Config, AnOutputFrequencyOfZeroKeepsTheOldFile) {
  const fs::path dir = ownFolder("su2");
  writeFile(dir / "su2_korvan.cfg", "old\n");
  CAESet* set = flowCase(2);
  set->resultPart->outputFrequency = 0;
  Written w = write(set, dir);
  EXPECT_FALSE(w.ok) << w.text;
  EXPECT_NE(w.error.find("output frequency"), std::string::npos) << w.error;
  EXPECT_EQ(w.text, "old\n");
  set = flowCase(2);
  set->resultPart->outputFrequency = 3;
  w = write(set, dir);
  ASSERT_TRUE(w.ok) << w.error;
  EXPECT_NE(w.text.find("\nOUTPUT_WRT_FREQ= (250, 3, 3)\n"), std::string::npos) << w.text;
}

// SU2 turns an inlet's direction into a unit vector by dividing it by its length: an inlet whose
// three velocity components are all zero gives it no direction, and the solve would run on
// 0/0. The file is refused, naming the inlet, and the old one stays.
TEST(Su2Config, AnInletWithoutADirectionKeepsTheOldFile) {
  const fs::path dir = ownFolder("su2");
  writeFile(dir / "su2_korvan.cfg", "old\n");
  struct Case {
    const char* what;
    unsigned kind;
    int sub;
  } cases[] = {{"velocity inlet", 2, 3}, {"pressure inlet", 2, 4}, {"total conditions", 5, 1}, {"mass flow", 5, 2}};
  for (const Case& c : cases) {
    CAESet* set = flowCase(c.kind);
    set->bcSet->addBC(condition(8, BC_INLET, {300, 1e5, 1.2, 0, 0, 0}, c.sub));
    Written w = write(set, dir);
    EXPECT_FALSE(w.ok) << c.what << "\n" << w.text;
    EXPECT_NE(w.error.find("ID_8"), std::string::npos) << c.what << ": " << w.error;
    EXPECT_NE(w.error.find("direction"), std::string::npos) << c.what << ": " << w.error;
    EXPECT_EQ(w.text, "old\n") << c.what;
  }
  // A supersonic inlet takes its velocity as it stands, not as a direction.
  CAESet* set = flowCase(5);
  set->bcSet->addBC(condition(8, BC_INLET, {300, 1e5, 1.2, 0, 0, 0}, 7));
  Written w = write(set, dir);
  ASSERT_TRUE(w.ok) << w.error;
  EXPECT_NE(w.text.find("MARKER_SUPERSONIC_INLET= ( ID_8, 300, 100000, 0, 0, 0 )"), std::string::npos) << w.text;
}

// The materials answer in the units hub's current units, which the user may have set to anything
// for display: the configuration takes them in the case's own units, as its other values.
TEST(Su2Config, TheMaterialGoesInTheCaseUnitsWhateverTheDisplayUnits) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  {
    kvMat::MyMaterial water(3, "Water");
    water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kvUnit::UnitType(10)));
    water.addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                         new kvMat::SpecificHeatCp(kvMat::Float, 4182.0, kvUnit::UnitType(91)));
    for (int display : {1, 3, 5}) {
      SCOPED_TRACE("display system " + std::to_string(display));
      CAESet* set = flowCase(2);
      set->solvePart->cfdControls.densityModel = 1;
      set->solvePart->cfdControls.fluidModel = 5;
      set->solvePart->cfdControls.incompressibleEnergy = true;
      set->bcSet->addBC(condition(1, BC_INLET, {300, 10, 0, 0, 0, 5}, 3));
      set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
      set->dcSet->add(1, new CAEDC("water", &water));
      hub->systems.system = kvUnit::UnitSystemType(display);
      Written w = write(set, ownFolder("su2-material-units"));
      hub->systems = saved;
      ASSERT_TRUE(w.ok) << w.error;
      Su2Config config(w.text);
      ASSERT_EQ(config.values("INC_DENSITY_INIT").size(), 1u) << w.text;
      ASSERT_EQ(config.values("SPECIFIC_HEAT_CP").size(), 1u) << w.text;
      EXPECT_NEAR(std::stod(config.values("INC_DENSITY_INIT")[0]), 998.2, 1e-9);
      EXPECT_NEAR(std::stod(config.values("SPECIFIC_HEAT_CP")[0]), 4182.0, 1e-7);
    }
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// The fluid's density, specific heat and viscosity given as tables over temperature are the
// tables' values at the case's reference (ambient) temperature, and the viscosity answers in the
// case's units as the other two do, whatever the display units.
TEST(Su2Config, TableMaterialValuesAreTakenAtTheReferenceTemperature) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  const kvUnit::UnitType celsius = kvUnit::UnitType(32), kgM3 = kvUnit::UnitType(10), jPerKgK = kvUnit::UnitType(91),
                         pascalSecond = kvUnit::UnitType(1302);
  {
    kvMat::MyMaterial water(3, "Warm water");
    auto* density = new kvMat::Density(998.2, kgM3);
    ASSERT_TRUE(density->setTable({20, 80}, celsius, {998.0, 972.0}, kgM3));
    water.addMatProperty(kvMat::MatPropertyType::Density, density);
    auto* cp = new kvMat::SpecificHeatCp(kvMat::Float, 4182.0, jPerKgK);
    ASSERT_TRUE(cp->setTable({20, 80}, celsius, {4182.0, 4196.0}, jPerKgK));
    water.addMatProperty(kvMat::MatPropertyType::SpecificHeatCp, cp);
    water.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                         new kvMat::DynamicViscosity(kvMat::Float, 0.001, pascalSecond));
    auto* prandtl = new kvMat::LemalarPrandtlNumber(7.0);
    ASSERT_TRUE(prandtl->setTable({20, 80}, celsius, {7.0, 3.0}, prandtl->unit()));
    water.addMatProperty(kvMat::MatPropertyType(1003), prandtl);
    water.addMatProperty(kvMat::MatPropertyType(1004), new kvMat::TurbulentPrandtlNumber(0.9));
    for (int display : {1, 5}) {
      SCOPED_TRACE("display system " + std::to_string(display));
      CAESet* set = flowCase(2);
      set->systemPart->ambientTemperature = 323.15;  // K in the SI case: 50 degrees Celsius
      set->solvePart->cfdControls.densityModel = 1;
      set->solvePart->cfdControls.fluidModel = 5;
      set->solvePart->cfdControls.incompressibleEnergy = true;
      set->solvePart->cfdControls.viscosityModel = 2;
      set->solvePart->cfdControls.conductivityModel = 2;
      Written w = writeChannel(set, water, display, "su2-material-tables");
      ASSERT_TRUE(w.ok) << w.error;
      Su2Config config(w.text);
      EXPECT_TRUE(config.errors.empty()) << joined(config.errors);
      ASSERT_EQ(config.values("INC_DENSITY_INIT").size(), 1u) << w.text;
      ASSERT_EQ(config.values("SPECIFIC_HEAT_CP").size(), 1u) << w.text;
      ASSERT_EQ(config.values("MU_CONSTANT").size(), 1u) << w.text;
      EXPECT_NEAR(std::stod(config.values("INC_DENSITY_INIT")[0]), 985.0, 1e-9);
      EXPECT_NEAR(std::stod(config.values("SPECIFIC_HEAT_CP")[0]), 4189.0, 1e-9);
      EXPECT_NEAR(std::stod(config.values("MU_CONSTANT")[0]), 0.001, 1e-12);
      ASSERT_EQ(config.values("PRANDTL_LAM").size(), 1u) << w.text;
      EXPECT_NEAR(std::stod(config.values("PRANDTL_LAM")[0]), 5.0, 1e-12);
      EXPECT_NEAR(std::stod(config.values("PRANDTL_TURB")[0]), 0.9, 1e-12);
      EXPECT_NE(joined(w.warnings).find("the density of the material \"Warm water\" is a table over temperature"),
                std::string::npos)
          << joined(w.warnings);
    }
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// The constant conductivity model conducts by THERMAL_CONDUCTIVITY_CONSTANT, which SU2 sets to
// air's 0.0257 W/(m K) when the file gives none: the fluid's own conductivity goes there (water's
// 0.6 W/(m K), a table's value at the reference temperature), in the case's units whatever the
// display units. A fluid without one leaves SU2's default, and the user is told. An inch case
// holds its temperatures, and the tables its materials answer in, in degrees Fahrenheit: its
// 122 degF is the 50 degC of the table's middle, 0.63 W/(m K), 0.07868313 lbf/(s degF) as GNU
// units gives it (SU2's file carries six digits of it).
TEST(Su2Config, TheConstantConductivityModelTakesTheFluidsConductivity) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  const kvUnit::UnitType celsius = kvUnit::UnitType(32), wPerMK = kvUnit::UnitType(161);
  {
    kvMat::MyMaterial water(3, "Water");
    water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kvUnit::UnitType(10)));
    water.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                         new kvMat::IsotropicThermalConductivity(kvMat::Float, 0.6, wPerMK));
    kvMat::MyMaterial warm(4, "Warm water");
    auto* k = new kvMat::IsotropicThermalConductivity(kvMat::Float, 0.6, wPerMK);
    ASSERT_TRUE(k->setTable({20, 80}, celsius, {0.6, 0.66}, wPerMK));
    warm.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity, k);
    kvMat::MyMaterial dry(5, "No conductivity");
    dry.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kvUnit::UnitType(10)));
    const struct {
      kvMat::MyMaterial* fluid;
      double k;  ///< 0: none written
      int system = 1;
      double ambient = 323.15;  ///< K in the SI case: 50 degrees Celsius
    } cases[] = {{&water, 0.6}, {&warm, 0.63}, {&dry, 0.0}, {&warm, 0.07868313, 4, 122.0}};
    for (const auto& c : cases)
      for (int display : {1, 3}) {
        SCOPED_TRACE(c.fluid->getName().toStdString() + " in case system " + std::to_string(c.system) +
                     ", display system " + std::to_string(display));
        CAESet* set = flowCase(2);
        set->systemPart->unitSystem = c.system;
        set->systemPart->ambientTemperature = c.ambient;
        set->solvePart->cfdControls.incompressibleEnergy = true;
        set->solvePart->cfdControls.conductivityModel = 1;
        Written w = writeChannel(set, *c.fluid, display, "su2-conductivity");
        ASSERT_TRUE(w.ok) << w.error;
        Su2Config config(w.text);
        EXPECT_TRUE(config.errors.empty()) << joined(config.errors);
        EXPECT_EQ(config.values("CONDUCTIVITY_MODEL"), std::vector<std::string>{"CONSTANT_CONDUCTIVITY"});
        const std::vector<std::string> k = config.values("THERMAL_CONDUCTIVITY_CONSTANT");
        const bool named = joined(w.warnings).find("takes its default, 0.0257 W/(m K)") != std::string::npos;
        if (c.k > 0.0) {
          ASSERT_EQ(k.size(), 1u) << w.text;
          EXPECT_NEAR(std::stod(k[0]), c.k, c.system == 1 ? 1e-12 : 1e-5 * c.k);  // six digits in the file
          EXPECT_FALSE(named) << joined(w.warnings);
        } else {
          EXPECT_TRUE(k.empty()) << w.text;
          EXPECT_TRUE(named) << joined(w.warnings);
        }
      }
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// A supersonic inlet or outlet is a boundary of a compressible flow: the incompressible solvers
// have none (their speed of sound is infinite), and SU2's incompressible solver passes such a
// marker by without a flux. The file of an incompressible solve with one is refused, naming the
// condition, and the old one stays; a compressible solve writes it.
TEST(Su2Config, ASupersonicOpeningOfAnIncompressibleSolveKeepsTheOldFile) {
  const fs::path dir = ownFolder("su2-supersonic");
  const struct {
    const char* what;
    unsigned kind;
    BCType type;
    std::vector<double> values;
    bool written;
    const char* marker;  // the key of its marker where written
  } cases[] = {
      {"incompressible Navier-Stokes inlet", 2, BC_INLET, {300, 1e5, 1.2, 400, 0, 0}, false, nullptr},
      {"incompressible Euler outlet", 1, BC_OUTLET, {1e5}, false, nullptr},
      {"incompressible RANS outlet", 3, BC_OUTLET, {1e5}, false, nullptr},
      {"compressible Euler inlet", 4, BC_INLET, {300, 1e5, 1.2, 400, 0, 0}, true, "MARKER_SUPERSONIC_INLET"},
      {"compressible Navier-Stokes outlet", 5, BC_OUTLET, {1e5}, true, "MARKER_SUPERSONIC_OUTLET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet* set = flowCase(c.kind);
    set->bcSet->addBC(condition(9, c.type, c.values, 7));
    expectWrittenOrRefused(set, dir, {"ID_9", "supersonic"}, c.marker,
                           c.written ? std::vector<std::string>{"ID_9"} : std::vector<std::string>{}, false);
  }
}

// A wall temperature, heat flux or film is a wall of a viscous flow, which conducts heat into the
// fluid: an inviscid (Euler) solve has neither conduction nor such walls, and SU2's Euler solvers
// pass their markers by without a flux, neither holding the flow in nor pushing on it. The file
// of an Euler solve with one is refused, naming the condition, and the old one stays; a viscous
// solve writes it.
TEST(Su2Config, AHeatWallOfAnInviscidSolveKeepsTheOldFile) {
  const fs::path dir = ownFolder("su2-inviscid-heat");
  const struct {
    const char* what;
    unsigned kind;
    BCType type;
    std::vector<double> values;
    const char* marker;  // the key of its marker where written, else null
  } cases[] = {
      {"incompressible Euler, wall temperature", 1, BC_TEMPERATURE, {300.0}, nullptr},
      {"incompressible Euler, heat flux", 1, BC_HEAT_FLUX, {0.0}, nullptr},
      {"Euler, film", 4, BC_CONVECTION, {10.0, 300.0}, nullptr},
      {"Euler, heat flux", 4, BC_HEAT_FLUX, {0.0}, nullptr},
      {"incompressible Navier-Stokes, wall temperature", 2, BC_TEMPERATURE, {300.0}, "MARKER_ISOTHERMAL"},
      {"Navier-Stokes, heat flux", 5, BC_HEAT_FLUX, {0.0}, "MARKER_HEATFLUX"},
      {"RANS, film", 6, BC_CONVECTION, {10.0, 300.0}, "MARKER_HEATTRANSFER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet* set = flowCase(c.kind);
    set->bcSet->addBC(condition(9, c.type, c.values));
    expectWrittenOrRefused(set, dir, {"ID_9", "inviscid"}, c.marker ? c.marker : "",
                           c.marker ? std::vector<std::string>{"ID_9"} : std::vector<std::string>{}, false);
  }
}

// SU2 solves the Reynolds-averaged equations with a turbulence model only, and the laminar
// Navier-Stokes equations without one, and stops at a file that says otherwise. The study
// settings refuse those of an incompressible solve; a compressible RANS solve without a model,
// or a Navier-Stokes solve with one, went out as written. The file is refused, saying why, and
// the old one stays.
TEST(Su2Config, TheTurbulenceModelMatchesTheEquations) {
  const fs::path dir = ownFolder("su2-turbulence");
  const struct {
    const char* what;
    unsigned kind, model;
    const char* written;  // the KIND_TURB_MODEL value where written, else null
  } cases[] = {
      {"RANS without a model", 6, 0, nullptr},
      {"RANS of a model SU2 has no word for", 6, 4, nullptr},
      {"incompressible RANS without a model", 3, 0, nullptr},
      {"Navier-Stokes with Spalart-Allmaras", 5, 1, nullptr},
      {"incompressible Navier-Stokes with SST", 2, 3, nullptr},
      {"RANS with SST", 6, 3, "SST"},
      {"incompressible RANS with Spalart-Allmaras", 3, 1, "SA"},
      {"Navier-Stokes without a model", 5, 0, "NONE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet* set = flowCase(c.kind);
    set->solvePart->turbulenceModel = c.model;
    expectWrittenOrRefused(set, dir, {"turbulence model"}, "KIND_TURB_MODEL",
                           c.written ? std::vector<std::string>{c.written} : std::vector<std::string>{}, true);
  }
}

// The study settings offer the Boussinesq density model, which the file has no form for (its
// expansion coefficient and buoyancy): it went out without a density model, and SU2 took its
// default, a constant density of air (1.2886 kg/m3), for a tank of water. The file is refused,
// naming the model, and the old one stays; the constant and the variable models are written. The
// variable density follows the temperature, which SU2 solves with the energy equation only, and
// stops without it: that study is refused too.
TEST(Su2Config, ABoussinesqDensityKeepsTheOldFile) {
  kvMat::MaterialHub::initialize(0);
  {
    const fs::path dir = ownFolder("su2-density-model");
    const struct {
      const char* what;
      unsigned model;
      bool energy;
      const char* written;  // the INC_DENSITY_MODEL value where written, else null
      const char* reason;   // what the refusal names
    } cases[] = {
        {"constant", 1, true, "CONSTANT", nullptr},
        {"constant without the energy equation", 1, false, "CONSTANT", nullptr},
        {"Boussinesq", 2, true, nullptr, "Boussinesq"},
        {"variable", 3, true, "VARIABLE", nullptr},
        {"variable without the energy equation", 3, false, nullptr, "energy equation"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      writeFile(dir / "su2_korvan.cfg", "old\n");
      kvMat::MyMaterial water(3, "Water");
      water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kvUnit::UnitType(10)));
      water.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                           new kvMat::DynamicViscosity(kvMat::Float, 0.001, kvUnit::UnitType(1302)));
      CAESet* set = flowCase(2);
      set->solvePart->cfdControls.densityModel = c.model;
      set->solvePart->cfdControls.incompressibleEnergy = c.energy;
      set->solvePart->cfdControls.viscosityModel = 2;
      const Written w = writeChannel(set, water, 1, "su2-density-model");
      EXPECT_EQ(w.ok, c.written != nullptr) << w.error << "\n" << w.text;
      if (!c.written) {
        EXPECT_NE(w.error.find(c.reason), std::string::npos) << w.error;
        EXPECT_EQ(readFile(dir / "su2_korvan.cfg"), "old\n");
        continue;
      }
      Su2Config config(w.text);
      EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
      EXPECT_EQ(config.values("INC_DENSITY_MODEL"), std::vector<std::string>{c.written}) << w.text;
    }
  }
  kvMat::MaterialHub::destruct();
}

// The energy equation of an incompressible solve heats the fluid by its specific heat. With the
// fluid model left at none, SU2 takes its constant-density fluid, and the file gave no specific
// heat, so that SU2 took its default, that of air (1004.7 J/(kg K)), for a tank of water. The
// fluid material's goes out; a material without one is named.
TEST(Su2Config, TheEnergyEquationTakesTheFluidsSpecificHeat) {
  kvMat::MaterialHub::initialize(0);
  {
    const struct {
      const char* what;
      unsigned fluidModel;
      bool energy, cp;
      const char* written;  // the SPECIFIC_HEAT_CP value, null: none
      bool named;           // a warning names the specific heat the fluid lacks
    } cases[] = {
        {"fluid model none", 0, true, true, "4182", false},
        {"fluid model none, no specific heat", 0, true, false, nullptr, true},
        {"constant density", 5, true, true, "4182", false},
        {"no energy equation", 0, false, true, nullptr, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      kvMat::MyMaterial water(3, "Water");
      water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kvUnit::UnitType(10)));
      water.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                           new kvMat::DynamicViscosity(kvMat::Float, 0.001, kvUnit::UnitType(1302)));
      if (c.cp)
        water.addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                             new kvMat::SpecificHeatCp(kvMat::Float, 4182.0, kvUnit::UnitType(91)));
      CAESet* set = flowCase(2);
      set->solvePart->cfdControls.densityModel = 1;
      set->solvePart->cfdControls.fluidModel = c.fluidModel;
      set->solvePart->cfdControls.incompressibleEnergy = c.energy;
      set->solvePart->cfdControls.viscosityModel = 2;
      const Written w = writeChannel(set, water, 1, "su2-specific-heat");
      ASSERT_TRUE(w.ok) << w.error;
      Su2Config config(w.text);
      EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
      EXPECT_EQ(config.values("SPECIFIC_HEAT_CP"), c.written ? std::vector<std::string>{c.written}
                                                             : std::vector<std::string>{})
          << w.text;
      EXPECT_EQ(joined(w.warnings).find("specific heat") != std::string::npos, c.named) << joined(w.warnings);
    }
  }
  kvMat::MaterialHub::destruct();
}

// The energy equation of an incompressible solve conducts heat by the conductivity model. With
// the model left at none the file names none, and SU2 conducts by its default, a laminar Prandtl
// number of 0.72, that of air: water went out ten times as conductive as it is. The file is
// written as the study asks, and a warning says so.
TEST(Su2Config, AnEnergyEquationWithoutAConductivityModelIsNamed) {
  const struct {
    const char* what;
    unsigned conductivityModel;
    bool energy, named;
  } cases[] = {
      {"no model", 0, true, true},
      {"no model, no energy equation", 0, false, false},
      {"constant conductivity", 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet* set = flowCase(2);
    set->solvePart->cfdControls.incompressibleEnergy = c.energy;
    set->solvePart->cfdControls.conductivityModel = c.conductivityModel;
    Written w = write(set, ownFolder("su2-conduction"));
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(joined(w.warnings).find("Prandtl number of 0.72") != std::string::npos, c.named) << joined(w.warnings);
  }
}

// SU2's incompressible solver has the centred schemes JST and Lax-Friedrich and the upwind scheme
// FDS only, and stops at any other convective method: the file of such a study is refused,
// naming the method, and the old one stays. A compressible solve takes the others.
TEST(Su2Config, AnIncompressibleSolveTakesTheConvectiveMethodsSu2HasForIt) {
  const fs::path dir = ownFolder("su2-convection");
  const struct {
    const char* what;
    unsigned kind, method;
    const char* written;  // the CONV_NUM_METHOD_FLOW value where written, else null
  } cases[] = {
      {"incompressible JST", 2, 1, "JST"},
      {"incompressible Lax-Friedrich", 1, 2, "LAX-FRIEDRICH"},
      {"incompressible FDS", 3, 9, "FDS"},
      {"incompressible Roe", 2, 4, nullptr},
      {"incompressible AUSM", 1, 5, nullptr},
      {"incompressible HLLC", 3, 6, nullptr},
      {"compressible Roe", 5, 4, "ROE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet* set = flowCase(c.kind);
    set->solvePart->cfdControls.convectiveMethod = c.method;
    expectWrittenOrRefused(set, dir, {"convective method"}, "CONV_NUM_METHOD_FLOW",
                           c.written ? std::vector<std::string>{c.written} : std::vector<std::string>{}, true);
  }
}

// SU2 takes every temperature in kelvin. A case whose temperatures are held in degrees Celsius
// (the metre-kilogram-second system with Celsius chosen) gives its initial, wall, ambient, inlet
// and free-stream temperatures in kelvin; its other values stay as they are.
TEST(Su2Config, TemperaturesGoOutInKelvin) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  struct Celsius {
    kvUnit::UnitsHub* hub;
    kvUnit::UnitSystemsDS saved;
    ~Celsius() { hub->systems = saved; }
  } restore{hub, saved};
  hub->systems.temperature = kvUnit::UnitType(32);
  auto near = [](const std::vector<std::string>& values, std::size_t i, double expected) {
    ASSERT_LT(i, values.size());
    EXPECT_NEAR(std::stod(values[i]), expected, 1e-9 * std::abs(expected)) << i;
  };
  {
    SCOPED_TRACE("incompressible");
    CAESet* set = flowCase(2);
    set->systemPart->unitSystem = 2;
    set->solvePart->cfdControls.incompressibleEnergy = true;
    set->icSet->addIC(30, new CAEIC(30, BC_INITIAL_TEMPERATURE, "T0", true, {}, {20.0}));
    set->bcSet->addBC(condition(1, BC_INLET, {15.0, 10, 0, 0, 0, 5}, 3));
    set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
    set->bcSet->addBC(condition(3, BC_TEMPERATURE, {100.0}));
    set->bcSet->addBC(condition(4, BC_CONVECTION, {25.0, 30.0}));
    set->bcSet->addBC(condition(5, BC_INLET, {40.0, 2e5, 0, 1, 0, 0}, 4));
    Written w = write(set, ownFolder("su2-kelvin"));
    ASSERT_TRUE(w.ok) << w.error;
    Su2Config config(w.text);
    EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
    near(config.values("INC_TEMPERATURE_INIT"), 0, 293.15);
    const std::vector<std::string> inlets = config.values("MARKER_INLET");
    ASSERT_EQ(inlets.size(), 12u) << w.text;
    near(inlets, 1, 288.15);
    near(inlets, 2, 5.0);  // the speed stays
    near(inlets, 7, 313.15);
    near(inlets, 8, 2e5);  // the pressure stays
    near(config.values("MARKER_ISOTHERMAL"), 1, 373.15);
    const std::vector<std::string> film = config.values("MARKER_HEATTRANSFER");
    near(film, 1, 25.0);
    near(film, 2, 303.15);
  }
  {
    SCOPED_TRACE("compressible");
    CAESet* set = flowCase(5);
    set->systemPart->unitSystem = 2;
    auto* stream = new CAEBodyC(20);
    stream->setCombo(20, "Far", BC_FREE_STREAM, 1);
    stream->addStep(1, 1.0, {0.3, 0, 0, 1, 0, 101325.0, 15.0, 1e6}, kvGph::ConditionStepValue);
    set->dcSet->add(20, stream);
    set->bcSet->addBC(condition(1, BC_INLET, {27.0, 1e5, 0, 1, 0, 0}, 1));
    set->bcSet->addBC(condition(2, BC_INLET, {-73.15, 2e5, 0, 400, 0, 0}, 7));
    set->bcSet->addBC(condition(3, BC_FARFIELD, {}));
    Written w = write(set, ownFolder("su2-kelvin"));
    ASSERT_TRUE(w.ok) << w.error;
    Su2Config config(w.text);
    EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
    near(config.values("FREESTREAM_TEMPERATURE"), 0, 288.15);
    near(config.values("FREESTREAM_PRESSURE"), 0, 101325.0);
    near(config.values("MARKER_INLET"), 1, 300.15);
    const std::vector<std::string> supersonic = config.values("MARKER_SUPERSONIC_INLET");
    near(supersonic, 1, 200.0);
    near(supersonic, 2, 2e5);
    near(supersonic, 3, 400.0);
  }
}

// The free stream's initialisation (0 from the Reynolds number, 1 from the thermodynamic state)
// and the state it is given by (0 temperature, 1 density). A viscous solve started from the
// Reynolds number needs REYNOLDS_NUMBER whichever the state; an Euler solve has no use for it.
TEST(Su2Config, AFreeStreamStartedFromItsReynoldsNumberNamesIt) {
  struct Case {
    const char* what;
    unsigned kind;
    double init, state;
    bool reynolds;
    const char* initOption;
    const char* freeStreamOption;
  };
  const Case cases[] = {
      {"Reynolds, temperature", 5, 0, 0, true, nullptr, nullptr},
      {"Reynolds, density", 5, 0, 1, true, nullptr, "DENSITY_FS"},
      {"RANS from Reynolds, density", 6, 0, 1, true, nullptr, "DENSITY_FS"},
      {"thermodynamic state, density", 5, 1, 1, false, "TD_CONDITIONS", "DENSITY_FS"},
      {"Euler", 4, 0, 1, false, nullptr, "DENSITY_FS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet* set = flowCase(c.kind);
    auto* stream = new CAEBodyC(20);
    stream->setCombo(20, "Far", BC_FREE_STREAM, 1);
    stream->addStep(1, 1.0, {0.5, 2.0, 0, c.init, c.state, 101325.0, 288.15, 6.5e6}, kvGph::ConditionStepValue);
    set->dcSet->add(20, stream);
    set->bcSet->addBC(condition(3, BC_FARFIELD, {}));
    Written w = write(set, ownFolder("su2-free-stream"));
    ASSERT_TRUE(w.ok) << w.error;
    Su2Config config(w.text);
    EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
    EXPECT_EQ(config.values("REYNOLDS_NUMBER"),
              c.reynolds ? std::vector<std::string>{"6500000"} : std::vector<std::string>{})
        << w.text;
    EXPECT_EQ(config.values("INIT_OPTION"),
              c.initOption ? std::vector<std::string>{c.initOption} : std::vector<std::string>{});
    EXPECT_EQ(config.values("FREESTREAM_OPTION"),
              c.freeStreamOption ? std::vector<std::string>{c.freeStreamOption} : std::vector<std::string>{});
  }
}

// A free stream given by its pressure and density (state 1) has SU2 take its temperature from
// the two, and SU2 takes FREESTREAM_DENSITY of the file, air's 1.2886 kg/m^3 without one: a
// helium stream of 0.1786 kg/m^3 went out as air. The free stream holds no density of its own;
// it is the fluid's, and a fluid without one is named.
TEST(Su2Config, AFreeStreamGivenByItsDensityTakesTheFluids) {
  kvMat::MaterialHub::initialize(0);
  {
    const struct {
      const char* what;
      unsigned kind;
      double init, state;
      bool fluidHasDensity;
      std::vector<std::string> density;  // FREESTREAM_DENSITY as written
      bool named;                        // a warning names the density the fluid lacks
    } cases[] = {
        {"Euler, density", 4, 0, 1, true, {"0.1786"}, false},
        {"Navier-Stokes from the thermodynamic state, density", 5, 1, 1, true, {"0.1786"}, false},
        {"Euler, temperature", 4, 0, 0, true, {}, false},
        {"Euler, density, no fluid density", 4, 0, 1, false, {}, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      kvMat::MyMaterial helium(4, "Helium");
      if (c.fluidHasDensity)
        helium.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(0.1786, kvUnit::UnitType(10)));
      helium.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                            new kvMat::DynamicViscosity(kvMat::Float, 1.96e-5, kvUnit::UnitType(1302)));
      CAESet* set = flowCase(c.kind);
      set->solvePart->cfdControls.viscosityModel = c.kind == 4 ? 0 : 2;
      set->dcSet->add(1, new CAEDC("helium", &helium));
      auto* stream = new CAEBodyC(20);
      stream->setCombo(20, "Far", BC_FREE_STREAM, 1);
      stream->addStep(1, 1.0, {0.5, 2.0, 0, c.init, c.state, 101325.0, 288.15, 6.5e6}, kvGph::ConditionStepValue);
      set->dcSet->add(20, stream);
      set->bcSet->addBC(condition(3, BC_FARFIELD, {}));
      const Written w = write(set, ownFolder("su2-free-stream-density"));
      ASSERT_TRUE(w.ok) << w.error;
      Su2Config config(w.text);
      EXPECT_TRUE(config.errors.empty()) << joined(config.errors) << w.text;
      EXPECT_EQ(config.values("FREESTREAM_DENSITY"), c.density) << w.text;
      EXPECT_EQ(joined(w.warnings).find("free stream given by its density") != std::string::npos, c.named)
          << joined(w.warnings);
    }
  }
  kvMat::MaterialHub::destruct();
}

// The case holds a body force per unit volume; SU2 multiplies BODY_FORCE_VECTOR by the fluid's
// density, so the vector is the force per unit mass: 9810 N/m^3 on water of 1000 kg/m^3 is
// 9.81 m/s^2. Without a density the file is refused and the previous one stays.
TEST(Su2Config, TheBodyForceGoesOutPerUnitMass) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial water(3, "Water");
    water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1000.0, kvUnit::UnitType(10)));
    kvMat::MyMaterial bare(4, "Bare");
    auto caseWith = [](kvMat::MyMaterial* material) {
      CAESet* set = flowCase(2);
      set->bcSet->addBC(condition(1, BC_INLET, {300, 10, 0, 0, 0, 5}, 3));
      set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
      set->dcSet->add(1, new CAEDC("fluid", material));
      auto* weight = new CAEBodyC(30);
      weight->setCombo(30, "Weight", BC_BODY_FORCE, 3);
      weight->addStep(1, 1.0, {0.0, 2000.0, -9810.0}, kvGph::ConditionStepValue);
      set->dcSet->add(30, weight);
      return set;
    };
    const fs::path dir = ownFolder("su2-body-force");
    Written w = write(caseWith(&water), dir);
    ASSERT_TRUE(w.ok) << w.error;
    Su2Config config(w.text);
    EXPECT_TRUE(config.errors.empty()) << joined(config.errors);
    EXPECT_EQ(config.values("BODY_FORCE_VECTOR"), (std::vector<std::string>{"0", "2", "-9.81"})) << w.text;

    Written refused = write(caseWith(&bare), dir);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("body force"), std::string::npos) << refused.error;
    EXPECT_EQ(refused.text, w.text);  // the previous file stays
  }
  kvMat::MaterialHub::destruct();
}

// SU2 steps a transient run at one time step: the study's, also where its time stepping is
// program controlled or on, as the other transient decks take it. Those studies went out with
// "TIME_STEP= 0" and "TIME_ITER= 2", which divides SU2's dual-time terms by zero.
TEST(Su2Config, ATransientRunStepsAtTheStudysTimeStep) {
  const fs::path dir = ownFolder("su2-transient");
  struct Case {
    const char* what;
    unsigned autoTimeStepping, defineBy, substeps;
    double timeStep;
    std::vector<double> endTimes;
    const char* step;
    const char* iterations;
  } cases[] = {
      {"fixed time step", 2, 1, 1, 0.01, {1.0}, "0.01", "101"},
      {"program controlled", 0, 0, 1, 1.0, {2.0}, "0.2", "11"},
      {"four substeps a step", 1, 0, 4, 1.0, {1.0, 3.0}, "0.25", "13"},
      // SU2 counts its time iterations in an unsigned long: the one past 4294967295 time steps
      // went out as "TIME_ITER= 0", a 32-bit count wrapped.
      {"as many time steps as 32 bits hold", 2, 1, 1, 1.0, {4294967295.0}, "1", "4294967296"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet* set = flowCase(2);
    set->systemPart->analysisType = ANALYSIS_TRANSIENT;
    SubstepData substeps;
    substeps.autoTimeStepping = c.autoTimeStepping;
    substeps.defineBy = c.defineBy;
    substeps.initialSubsteps = c.substeps;
    substeps.initialTimeStep = c.timeStep;
    ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
    ASSERT_TRUE(set->solvePart->setStepEndTimes(unsigned(c.endTimes.size()), c.endTimes));
    Written w = write(set, dir);
    ASSERT_TRUE(w.ok) << w.error;
    Su2Config config(w.text);
    EXPECT_TRUE(config.errors.empty()) << joined(config.errors);
    EXPECT_EQ(config.values("TIME_STEP"), std::vector<std::string>{c.step}) << w.text;
    EXPECT_EQ(config.values("TIME_ITER"), std::vector<std::string>{c.iterations});
  }
  // Without load steps there is no time step: the file is refused and the previous one stays.
  writeFile(dir / "su2_korvan.cfg", "old\n");
  CAESet* set = flowCase(2);
  set->systemPart->analysisType = ANALYSIS_TRANSIENT;
  ASSERT_TRUE(set->solvePart->setStepEndTimes(0, {}));
  Written w = write(set, dir);
  EXPECT_FALSE(w.ok);
  EXPECT_NE(w.error.find("time steps"), std::string::npos) << w.error;
  EXPECT_EQ(w.text, "old\n");
}

// The numbers of the configuration keep the digits of the case (twelve significant digits, as
// the other decks give them): six made a time step of 1/3 s "0.333333", so that the run's steps
// fell short of the study's time, and an outlet pressure of 101325.25 Pa "101325".
TEST(Su2Config, NumbersKeepTheDigitsOfTheCase) {
  const fs::path dir = ownFolder("su2-digits");
  CAESet* set = flowCase(2);
  set->systemPart->analysisType = ANALYSIS_TRANSIENT;
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 1;
  substeps.initialSubsteps = 3;
  substeps.initialTimeStep = 1.0 / 3.0;
  ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
  ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {1.0}));
  set->bcSet->addBC(condition(6, BC_OUTLET, {101325.25}, 6));  // a pressure outlet
  Written w = write(set, dir);
  ASSERT_TRUE(w.ok) << w.error;
  Su2Config config(w.text);
  const std::vector<std::string> step = config.values("TIME_STEP");
  ASSERT_EQ(step.size(), 1u) << w.text;
  EXPECT_NEAR(std::stod(step[0]), 1.0 / 3.0, 1e-12) << w.text;
  EXPECT_NE(w.text.find("MARKER_OUTLET= ( ID_6, 101325.25 )"), std::string::npos) << w.text;
}

// SU2 starts a flow from one state: an incompressible solve from the first initial velocity
// and, with its energy equation, the first initial temperature; a compressible solve from its
// free stream. Any other initial condition that sets something is named as left out, where it
// was dropped without a word; one of 0 (or left blank) sets nothing and goes unnamed.
TEST(Su2Config, InitialConditionsSu2DoesNotStartFromAreNamed) {
  const fs::path dir = ownFolder("su2-initial");
  const double blank = kvUnit::invalidValue();
  struct Case {
    const char* what;
    unsigned kind;
    bool energy;
    std::vector<std::string> named, unnamed;
  } cases[] = {
      {"incompressible", 2, false, {"\"Second\"", "\"Pressurised\"", "\"Warm\""}, {"\"First\"", "\"At rest\""}},
      {"incompressible with energy", 2, true, {"\"Second\"", "\"Pressurised\""}, {"\"First\"", "\"Warm\""}},
      {"compressible", 4, false, {"\"First\"", "\"Second\"", "\"Pressurised\"", "\"Warm\""}, {"\"At rest\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet* set = flowCase(c.kind);
    set->solvePart->cfdControls.incompressibleEnergy = c.energy;
    set->icSet->addIC(new CAEIC(3, BC_INITIAL_VELOCITY, "First", true, {}, {2.0, 0.0, 0.0}));
    set->icSet->addIC(new CAEIC(4, BC_INITIAL_VELOCITY, "Second", true, {}, {0.0, 1.0, 0.0}));
    set->icSet->addIC(new CAEIC(5, BC_INITIAL_VELOCITY, "At rest", true, {}, {0.0, blank, 0.0}));
    set->icSet->addIC(new CAEIC(6, BC_INITIAL_PRESSURE, "Pressurised", true, {}, {1.0e5}));
    set->icSet->addIC(new CAEIC(7, BC_INITIAL_TEMPERATURE, "Warm", true, {}, {300.0}));
    Written w = write(set, dir);
    ASSERT_TRUE(w.ok) << w.error;
    const std::string all = joined(w.warnings);
    for (const std::string& name : c.named) EXPECT_NE(all.find(name + " is left out"), std::string::npos) << name << "\n" << all;
    for (const std::string& name : c.unnamed) EXPECT_EQ(all.find(name), std::string::npos) << name << "\n" << all;
    if (c.kind == 2) {
      EXPECT_EQ(Su2Config(w.text).values("INC_VELOCITY_INIT"), (std::vector<std::string>{"2", "0", "0"}));
    }
  }
}

// SU2 runs a study as one run with the conditions of load step 1: a condition that changes in a
// later step refuses the file, naming it, where the later steps were run with the values of
// step 1. A condition that holds in every step is written.
TEST(Su2Config, AConditionThatChangesAfterLoadStepOneKeepsTheOldFile) {
  const fs::path dir = ownFolder("su2-steps");
  for (const bool changes : {true, false}) {
    SCOPED_TRACE(changes);
    writeFile(dir / "su2_korvan.cfg", "old\n");
    CAESet* set = flowCase(2);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    CAEBC* inlet = condition(1, BC_INLET, {300, 10, 0, 0, 0, 5}, 3);
    inlet->addStep(2, new BCEntry(2.0, std::vector<bool>(6, true), {300, 10, 0, 0, 0, changes ? 8.0 : 5.0},
                                  kvGph::ConditionStepValue, BCSubType(3)));
    set->bcSet->addBC(inlet);
    set->bcSet->addBC(condition(2, BC_OUTLET, {0.0}, 6));
    Written w = write(set, dir);
    if (changes) {
      EXPECT_FALSE(w.ok);
      EXPECT_NE(w.error.find("\"bc1\" changes in load step 2"), std::string::npos) << w.error;
      EXPECT_EQ(w.text, "old\n");
      continue;
    }
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(Su2Config(w.text).values("MARKER_INLET"), (std::vector<std::string>{"ID_1", "300", "5", "0", "0", "1"}));
  }
}

// SU2 takes the first body force of the case and, in a compressible solve, its first free-stream
// field: any other body condition that loads is named as left out, where it was dropped without a
// word.
TEST(Su2Config, BodyConditionsSu2DoesNotTakeAreNamed) {
  const fs::path dir = ownFolder("su2-bodies");
  for (const unsigned kind : {2u, 4u}) {
    SCOPED_TRACE(kind);
    CAESet* set = flowCase(kind);
    for (unsigned id : {40u, 41u}) {
      auto* stream = new CAEBodyC(id);
      stream->setCombo(id, id == 40 ? "Stream" : "Second stream", BC_FREE_STREAM, 8);
      stream->addStep(1, 1.0, {0.3, 0.0, 0.0, 0.0, 1.0, 101325.0, 288.15, 1e6}, kvGph::ConditionStepValue);
      set->dcSet->add(id, stream);
    }
    Written w = write(set, dir);
    ASSERT_TRUE(w.ok) << w.error;
    const std::string all = joined(w.warnings);
    EXPECT_NE(all.find("\"Second stream\" is left out"), std::string::npos) << all;
    EXPECT_EQ(all.find("\"Stream\" is left out") != std::string::npos, kind == 2u) << all;
    if (kind == 4u) {
      EXPECT_EQ(Su2Config(w.text).values("MACH_NUMBER"), std::vector<std::string>{"0.3"});
    }
  }
}

// An incompressible solve starts from the first initial temperature and velocity. A study without
// an initial temperature went out with "INC_TEMPERATURE_INIT= 0" (0 K, on which an ideal gas
// has no density), one left blank with the unset marker's digits; an initial velocity of six
// components (its rotations) or with a blank one gave SU2 a list it cannot take. The fluid now
// starts at the case's ambient temperature where the study gives none, and at the three
// velocity components, a blank one 0.
TEST(Su2Config, AnIncompressibleSolveStartsFromAnInitialStateSu2Takes) {
  const fs::path dir = ownFolder("su2-initial-state");
  const double blank = kvUnit::invalidValue();
  struct Case {
    const char* what;
    std::vector<double> temperature;  ///< of the initial temperature condition; none when empty
    double ambient;
    std::vector<double> velocity;  ///< of the initial velocity condition; none when empty
    const char* start;             ///< INC_TEMPERATURE_INIT; null: refused
    std::vector<std::string> moving;
  } cases[] = {
      {"no initial temperature", {}, 293.15, {}, "293.15", {"0", "0", "0"}},
      {"an initial temperature", {350.0}, 293.15, {2.0, 0.0, 0.0}, "350", {"2", "0", "0"}},
      {"a blank initial temperature", {blank}, 300.0, {blank, 1.0, 0.0}, "300", {"0", "1", "0"}},
      {"a velocity with rotations", {320.0}, 0.0, {1.0, 0.0, 0.5, 3.0, 3.0, 3.0}, "320", {"1", "0", "0.5"}},
      {"neither an initial nor an ambient temperature", {}, 0.0, {}, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir / "su2_korvan.cfg", "old\n");
    CAESet* set = flowCase(2);
    set->solvePart->cfdControls.incompressibleEnergy = true;
    set->systemPart->ambientTemperature = c.ambient;
    if (!c.temperature.empty())
      set->icSet->addIC(new CAEIC(3, BC_INITIAL_TEMPERATURE, "Start", true, {}, c.temperature));
    if (!c.velocity.empty()) set->icSet->addIC(new CAEIC(4, BC_INITIAL_VELOCITY, "Flow", true, {}, c.velocity));
    const Written w = write(set, dir);
    if (!c.start) {
      EXPECT_FALSE(w.ok) << w.text;
      EXPECT_NE(w.error.find("initial temperature"), std::string::npos) << w.error;
      EXPECT_EQ(w.text, "old\n");
      continue;
    }
    ASSERT_TRUE(w.ok) << w.error;
    const Su2Config config(w.text);
    EXPECT_TRUE(config.errors.empty()) << joined(config.errors);
    EXPECT_EQ(config.values("INC_TEMPERATURE_INIT"), std::vector<std::string>{c.start}) << w.text;
    EXPECT_EQ(config.values("INC_VELOCITY_INIT"), c.moving) << w.text;
    EXPECT_EQ(w.text.find("e-31"), std::string::npos) << w.text;  // the unset marker's digits
  }
}
