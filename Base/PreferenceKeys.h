#pragma once

#include <cstdint>
#include <span>

namespace Viraz {

/// Every user preference of the system. The integer value is the setting's number in the
/// preference store's tables; the group, key, type and default of each one are in
/// `preferenceTable()`.
enum class KV_SETTING : int {
  KV_GENERAL_DEFAULT_FOLDER = 0,
  KV_GENERAL_TEMP_FOLDER,
  KV_GENERAL_COMPRESSION_LEVEL,
  KV_GENERAL_SIZE_RECENT_FILES,
  KV_GENERAL_RECENT_FILES,
  KV_GENERAL_LANGUAGE,
  KV_GENERAL_LOGO,
  KV_GENERAL_STYLE_SHEET,
  KV_GENERAL_SIZE_TOOLBAR_ICONS,
  KV_GENERAL_NUM_DIGITS,
  KV_GENERAL_NUM_USED_FILES,  // 10
  KV_GENERAL_BETA_OPTION,
  KV_GENERAL_REPORT_CRASH,
  KV_GENERAL_CHECK_EXPERIMENTAL,
  KV_GENERAL_SYSTEM_UNITS,
  KV_GENERAL_ANGULARVELOCITY_UNITS,
  KV_GENERAL_ANGLE_UNITS,
  KV_GENERAL_TEMPERATURE_UNITS,
  KV_GENERAL_VIDEO_FRAME_RATE,
  KV_GENERAL_FFMPEG_FILE,
  KV_GENERAL_3RDPARTY_DIR,  // 20
  KV_OUTPUT_LOGGING,
  KV_OUTPUT_WARNING,
  KV_OUTPUT_ERROR,
  KV_OUTPUT_COLOR_TEXT,
  KV_OUTPUT_COLOR_LOGGING,
  KV_OUTPUT_COLOR_WARNING,
  KV_OUTPUT_COLOR_ERROR,
  KV_OUTPUT_GOTOEND,
  KV_DISPLAY_SHOW_COORDSYS,
  KV_DISPLAY_COORDSYS_SIZE,  // 30
  KV_DISPLAY_SHOW_LOGO,
  KV_DISPLAY_LOGO_COLOR,
  KV_DISPLAY_RULER_COLOR,
  KV_DISPLAY_SHOW_RULER,
  KV_DISPLAY_ANTI_ALIASING,
  KV_DISPLAY_CAMERA_TYPE,
  KV_DISPLAY_PRESELECTION,
  KV_DISPLAY_PRESELECTION_COLOR,
  KV_DISPLAY_SELECTION,
  KV_DISPLAY_SELECTION_COLOR,  // 40
  KV_DISPLAY_PICK_RADIUS,
  KV_DISPLAY_BC_COLOR_TYPE,
  KV_DISPLAY_BC_COLOR_SIMPLE,
  KV_DISPLAY_BC_COLOR_FROM,
  KV_DISPLAY_BC_COLOR_TO,
  KV_DISPLAY_BC_COLOR_MID,
  KV_DISPLAY_USE_MID_COLOR,
  KV_DISPLAY_EXPLODED_TYPE,
  KV_DISPLAY_EXPLODED_SCALE,
  KV_ANALYSIS_CONTACT_TYPE,  // 50
  KV_ANALYSIS_CONTACT_BEHAVIOR,
  KV_ANALYSIS_CONTACT_FORMULATION,
  KV_ANALYSIS_TARGET_CHANGE,
  KV_ANALYSIS_ALLOWABLE_CHANGE,
  KV_ANALYSIS_MAX_NUM_MODES,
  KV_ANALYSIS_LIMIT_SEARCH,
  KV_ANALYSIS_FERQ_MIN,
  KV_ANALYSIS_FREQ_MAX,
  KV_ANALYSIS_CYCLIC_NUM_STEPS,
  KV_ANALYSIS_MAX_NUM_ANNO,  // 60
  KV_ANALYSIS_SHOW_MIN_ANNO,
  KV_ANALYSIS_SHOW_MAX_ANNO,
  KV_ANALYSIS_CONTOUR_OPTION,
  KV_ANALYSIS_FLAT_CONTOUR_TOL,
  KV_ANALYSIS_EDGE_OPTION,
  KV_ANALYSIS_MESH_VIS,
  KV_ANALYSIS_SAVE_PROJECT_BEFORE,
  KV_ANALYSIS_SAVE_PROJECT_AFTER,
  KV_ANALYSIS_CLOSE_IPC_DIALOG_AFTER,
  KV_ANALYSIS_USE_OVERALL_MINMAX,  // 70
  KV_ANALYSIS_CHART_WIDTH,
  KV_ANALYSIS_CHART_HEIGHT,
  KV_ANALYSIS_GRAPHICS_WIDTH,
  KV_ANALYSIS_GRAPHICS_HEIGHT,
  KV_ANALYSIS_GRAPHICS_RESOLUTION,
  KV_ANALYSIS_MAX_TAB_COLS,
  KV_ANALYSIS_INCLUDE_FIG,
  KV_ANALYSIS_REPORT_FOLDER,
  KV_ANALYSIS_NGSOLVE_FILE,  // memory only: no group, key or default
  KV_ANALYSIS_STRESS_STRAIN,  // 80
  KV_ANALYSIS_NODAL_FORCES,
  KV_ANALYSIS_CALCULATE_REACTIONS,
  KV_GEOMETRY_IMPORT_COMPOUND_MERGE,
  KV_GEOMETRY_FILE_FORMAT,
  KV_MESH_GENERATOR_TYPE,
  KV_MESH_DATA_SHARING_VIA,
  KV_MESH_FILE_FORMAT,
  KV_MESH_FILE_BINARY,
  KV_MESH_GMSH_FILE,
  KV_SOLVER_USE_MAX_THREADS,  // 90
  KV_SOLVER_NUM_THREADS,
  KV_SOLVER_CALCULIX_FILE,
  KV_SOLVER_ELMER_HOME,
  KV_SOLVER_OPENRADIOSS_DIR,
  KV_SOLVER_SU2_FILE,
  KV_SOLVER_PALACE_FILE,
  KV_SOLVER_MFEM_MESH,
  KV_SOLVER_CODEASTER_MESH,
  KV_SOLVER_CODEASTER_FILE,
  KV_SOLVER_LAMMPS_FILE,  // 100
  KV_POSTPROCESS_PARAVIEW_FILE,
  KV_POSTPROCESS_VISIT_FILE,
  KV_POSTPROCESS_GMT_FILE,
  KV_POSTPROCESS_VMD_FILE,
  KV_POSTPROCESS_OVITO_FILE,
  COUNT  // 106: the number of settings, names none
};

/// The anti-aliasing choice that `KV_DISPLAY_ANTI_ALIASING` holds.
enum AntiAliasingType : int {
  AntiAliasing_None = 0,
  AntiAliasing_Auto = 1,
  AntiAliasing_MSAA2x = 2,
  AntiAliasing_MSAA4x = 3,
  AntiAliasing_MSAA8x = 4,
  AntiAliasing_MSAA16x = 5
};

/// The value type of a setting, which selects its table in the store.
enum class PreferenceType { Text, TextList, Int, Bool, UInt, Real };

/// A typed constant for a table row. Text lists only ever default to the empty list, so a
/// list value carries no items.
struct PreferenceValue {
  PreferenceType type;
  const char* text;     // Text
  std::int64_t number;  // Int, Bool (0 or 1), UInt
  double real;          // Real
};

/// One keyed setting: where it lives in the preference file, its default when the file has
/// no usable value, and the value `reset` gives it (`resetKeeps`: reset leaves it alone).
struct PreferenceInfo {
  KV_SETTING setting;
  const char* group;
  const char* key;
  PreferenceValue defaultValue;
  PreferenceValue resetValue;
  bool resetKeeps;
};

/// Every keyed setting in enumerator order (which is also group order: kvgeneral, output,
/// display, analysis, geometry, mesh, solver, postprocess). `KV_ANALYSIS_NGSOLVE_FILE` and
/// `COUNT` have no row.
std::span<const PreferenceInfo> preferenceTable();

/// The row of a setting, or null when it has no key.
const PreferenceInfo* preferenceInfo(KV_SETTING setting);

/// The text that stands for a folder or program path that is not configured.
inline constexpr const char* kPreferenceUndefined = "Undefined";

}  // namespace Viraz
