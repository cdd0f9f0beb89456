#pragma once

// The analysis control file ("fstr_korvan.cnt"): solution type, analysis parameters, boundary
// conditions and loads, steps, materials, solver and output requests.

#include <map>
#include <set>
#include <string>
#include <vector>

/// Solution types, numbered as the keywords' positions.
enum FstrSolutionType {
  kElemCheck = 0,
  kStatic = 1,
  kEigen = 2,
  kHeat = 3,
  kDynamic = 4,
  kNlStatic = 5,
  kStaticEigen = 6,
  kNzProf = 7
};

struct FstrCard {
  std::string target;  ///< node, group or "ALL" (as written)
  int grpid = 0;       ///< 0: no GRPID given
  std::string amp;     ///< amplitude name, empty when none (a film's AMP1: its coefficient's)
  std::string amp2;    ///< a film's or radiation's AMP2 (its ambient temperature's), empty when none
  int dof1 = 0, dof2 = 0;
  std::string type;            ///< DLOAD/DFLUX load type ("S", "BX", "GRAV", "BF", ...)
  std::vector<double> values;  ///< the card's numbers
};

struct FstrMaterialCnt {
  std::string name;  ///< upper case
  bool has_elastic = false;
  double E = 0, nu = 0;
  /// !ELASTIC, TYPE=ORTHOTROPIC: E1, E2, E3, nu12, nu13, nu23, G12, G13, G23 along x, y, z.
  bool orthotropic = false;
  double ortho[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  /// !EXPANSION_COEFF, TYPE=ORTHOTROPIC: the coefficients along x, y and z.
  bool orthotropic_expansion = false;
  double expansion3[3] = {0, 0, 0};
  bool has_density = false;
  double density = 0;
  bool density_over_temperature = false;  ///< rows of more than one density (DEPENDENCIES=1)
  std::vector<std::pair<double, double>> conductivity;  ///< (value, temperature)
  std::vector<std::pair<double, double>> specific_heat;
  std::vector<std::pair<double, double>> expansion;  ///< secant coefficient about !REFTEMP, (value, temperature)
  std::string unsupported;  ///< the first card of a kind of material the linear analyses cannot take
};

struct FstrStepCnt {
  std::set<int> boundary_groups;  ///< the group ids of the step's BOUNDARY lines: its constraints
  std::set<int> load_groups;      ///< the group ids of its LOAD lines: its loads
  bool has_groups = false;
};

struct FstrControl {
  int solution = -1;  ///< FstrSolutionType; -1 when there is no !SOLUTION
  std::string solution_keyword;
  bool nonlinear = false;
  int echo = 0;
  // !EIGEN
  int nget = 0;
  double lctol = 1e-8;
  int lczmax = 60;
  // !HEAT
  bool has_heat = false;
  double heat_dt = 0.0, heat_etime = 1.0;  ///< a time increment above 0 makes the analysis transient
  bool heat_etime_given = false;
  int heat_itmax = 20;
  double heat_eps = 1e-6;
  // !SOLVER
  std::string solver_method = "CG";
  // !WRITE
  int result_frequency = 1;
  bool write_result = false;  ///< "!WRITE, RESULT": the run is to leave its result files
  int log_frequency = 1;
  bool write_visual = false;
  /// !OUTPUT_RES switches by keyword (upper case): true ON, false OFF.
  std::map<std::string, bool> output_res;
  // Conditions
  std::vector<FstrCard> boundary, cload, dload, spring, fixtemp, cflux, sflux, sfilm, dflux;
  /// !SRADIATE: surface group, radiation factor (emissivity times the Stefan-Boltzmann
  /// constant) and ambient temperature.
  std::vector<FstrCard> sradiate;
  std::vector<FstrStepCnt> steps;
  std::vector<FstrMaterialCnt> materials;
  double reftemp = 0.0;
  std::vector<std::pair<std::string, double>> initial_temperature;
  /// !TEMPERATURE: the temperature field of a structural analysis, (node or group, value).
  std::vector<std::pair<std::string, double>> temperature;
  /// The visualisation block's lines (from "!VISUAL" on), written to "hecmw_vis.ini".
  std::vector<std::vector<std::string>> visual_blocks;
  /// Cards that need what the linear analyses do not have (contact, radiation, dynamics ...).
  std::vector<std::string> unsupported;
};

/// Reads the analysis control file and its includes (each resolved inside the study directory).
/// 1 on success; 0 when the file cannot be opened (`error` holds the reason); -1 on a syntax
/// error (`error` holds file, line and reason).
int fstr_read_control(const std::string& file, FstrControl& ctrl, std::string& error);

/// The keyword's solution type, -1 for an unknown one.
int fstr_solution_code(const std::string& keyword);
