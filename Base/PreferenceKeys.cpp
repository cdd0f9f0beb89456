/*
 * Holds the keyed preferences as one table built at compile time and finds a setting's row by
 * arithmetic instead of a search. Small helper functions build the typed values and the rows, and
 * the rows stand in enumerator order with a single gap for the setting that has no key. Two
 * compile-time checks guard the number of rows and their order, and preferenceInfo depends on
 * both. Adding a setting therefore takes an enumerator and a row at the matching place, or the
 * build stops.
 */
#include "PreferenceKeys.h"

#include <array>

namespace Viraz {

namespace {

using S = KV_SETTING;
using PT = PreferenceType;

// Keeps the pointer and not a copy, so the text must live as long as the table; string literals
// do. The two numeric fields stay zero and carry no meaning for this type.
constexpr PreferenceValue T(const char* text) { return {PT::Text, text, 0, 0.0}; }
// The text pointer is null here, so code that handles a value must look at its type before it
// reads the text.
constexpr PreferenceValue L() { return {PT::TextList, nullptr, 0, 0.0}; }
// The 32-bit value widens to the 64-bit field without loss, and a negative one keeps its sign.
constexpr PreferenceValue I(std::int32_t v) { return {PT::Int, nullptr, v, 0.0}; }
// Shares the number field with the integer types: true is stored as 1 and false as 0.
constexpr PreferenceValue B(bool v) { return {PT::Bool, nullptr, v ? 1 : 0, 0.0}; }
// The 64-bit signed field holds the whole unsigned range, so 0xFFFFFFFF is stored as 4294967295
// and does not turn into -1.
constexpr PreferenceValue U(std::uint32_t argb) { return {PT::UInt, nullptr, argb, 0.0}; }
// Only the real field is set. Reading the number field of such a value gives 0, whatever the
// setting holds.
constexpr PreferenceValue R(double v) { return {PT::Real, nullptr, 0, v}; }

// The usual row: the default serves as the reset value as well, so compressLevel starts at 3 and
// is reset to 3.
constexpr PreferenceInfo row(S s, const char* group, const char* key, PreferenceValue def) {
  return {s, group, key, def, def, false};
}
// For settings whose reset value differs from the default. For example, mergeCompound is false
// when the file has no usable value, but a reset makes it true. Both values need the same type,
// since a setting belongs to one typed table.
constexpr PreferenceInfo rowReset(S s, const char* group, const char* key, PreferenceValue def,
                                  PreferenceValue resetTo) {
  return {s, group, key, def, resetTo, false};
}
// Reset leaves this one as the user had it.
constexpr PreferenceInfo rowKeep(S s, const char* group, const char* key, PreferenceValue def) {
  // The reset value is still filled in with the default, so code that resets must test the flag
  // first and not rely on the value alone.
  return {s, group, key, def, def, true};
}

// The layout of the preference file. Colours are 0xAARRGGBB.
constexpr std::array kTable{
    row(S::KV_GENERAL_DEFAULT_FOLDER, "kvgeneral", "defaultFolder", T("Undefined")),
    row(S::KV_GENERAL_TEMP_FOLDER, "kvgeneral", "tempFolder", T("Undefined")),
    row(S::KV_GENERAL_COMPRESSION_LEVEL, "kvgeneral", "compressLevel", I(3)),
    row(S::KV_GENERAL_SIZE_RECENT_FILES, "kvgeneral", "sizeRecentFiles", I(10)),
    row(S::KV_GENERAL_RECENT_FILES, "kvgeneral", "recentFiles", L()),
    row(S::KV_GENERAL_LANGUAGE, "kvgeneral", "language", T("en")),
    row(S::KV_GENERAL_LOGO, "kvgeneral", "logo", I(1)),
    row(S::KV_GENERAL_STYLE_SHEET, "kvgeneral", "styleSheet", T("Dark")),
    row(S::KV_GENERAL_SIZE_TOOLBAR_ICONS, "kvgeneral", "sizeToolbarIcons", T("Medium (24px)")),
    row(S::KV_GENERAL_NUM_DIGITS, "kvgeneral", "numDigits", I(3)),
    row(S::KV_GENERAL_NUM_USED_FILES, "kvgeneral", "numUsedFiles", I(4)),
    row(S::KV_GENERAL_BETA_OPTION, "kvgeneral", "betaOption", B(false)),
    row(S::KV_GENERAL_REPORT_CRASH, "kvgeneral", "reportCrash", B(true)),
    row(S::KV_GENERAL_CHECK_EXPERIMENTAL, "kvgeneral", "checkExperimental", B(false)),
    row(S::KV_GENERAL_SYSTEM_UNITS, "kvgeneral", "systemUnits", T("MKS")),
    row(S::KV_GENERAL_ANGULARVELOCITY_UNITS, "kvgeneral", "angularVelocityUnits", T("rad/s")),
    row(S::KV_GENERAL_ANGLE_UNITS, "kvgeneral", "angleUnits", T("Degrees")),
    row(S::KV_GENERAL_TEMPERATURE_UNITS, "kvgeneral", "temperatureUnits", T("Celsius")),
    row(S::KV_GENERAL_VIDEO_FRAME_RATE, "kvgeneral", "videoFrameRate", I(24)),
    row(S::KV_GENERAL_FFMPEG_FILE, "kvgeneral", "ffmpegExe", T("Undefined")),
    row(S::KV_GENERAL_3RDPARTY_DIR, "kvgeneral", "thirdpartyInstallDir", T("")),
    row(S::KV_OUTPUT_LOGGING, "output", "showLogging", B(true)),
    row(S::KV_OUTPUT_WARNING, "output", "showWarning", B(true)),
    row(S::KV_OUTPUT_ERROR, "output", "showError", B(true)),
    row(S::KV_OUTPUT_COLOR_TEXT, "output", "textColor", U(0xFF141414u)),
    row(S::KV_OUTPUT_COLOR_LOGGING, "output", "loggingColor", U(0xFF1414E1u)),
    row(S::KV_OUTPUT_COLOR_WARNING, "output", "warningColor", U(0xFFE16428u)),
    row(S::KV_OUTPUT_COLOR_ERROR, "output", "errorColor", U(0xFFE11414u)),
    row(S::KV_OUTPUT_GOTOEND, "output", "gotoEnd", B(true)),
    row(S::KV_DISPLAY_SHOW_COORDSYS, "display", "showCoordSys", B(true)),
    row(S::KV_DISPLAY_COORDSYS_SIZE, "display", "coordSysSize", I(18)),
    row(S::KV_DISPLAY_SHOW_LOGO, "display", "showLogo", B(true)),
    row(S::KV_DISPLAY_LOGO_COLOR, "display", "logoColor", U(0xFFFFFFFFu)),
    row(S::KV_DISPLAY_RULER_COLOR, "display", "rulerColor", U(0x00000000u)),
    row(S::KV_DISPLAY_SHOW_RULER, "display", "showRuler", B(true)),
    row(S::KV_DISPLAY_ANTI_ALIASING, "display", "antiAliasing", I(2)),
    row(S::KV_DISPLAY_CAMERA_TYPE, "display", "cameraType", I(1)),
    row(S::KV_DISPLAY_PRESELECTION, "display", "preselection", B(true)),
    row(S::KV_DISPLAY_PRESELECTION_COLOR, "display", "preselectionColor", U(0xFFE1E114u)),
    row(S::KV_DISPLAY_SELECTION, "display", "selection", B(true)),
    row(S::KV_DISPLAY_SELECTION_COLOR, "display", "selectionColor", U(0xFF1CAD1Cu)),
    row(S::KV_DISPLAY_PICK_RADIUS, "display", "pickRadius", R(5.0)),
    row(S::KV_DISPLAY_BC_COLOR_TYPE, "display", "bcColorType", I(1)),
    rowReset(S::KV_DISPLAY_BC_COLOR_SIMPLE, "display", "bcColorSimple", U(0xFF1414A3u), U(0xFF000000u)),
    row(S::KV_DISPLAY_BC_COLOR_FROM, "display", "bcColorFrom", U(0xFF6C8CDEu)),
    row(S::KV_DISPLAY_BC_COLOR_TO, "display", "bcColorTo", U(0xFFFFFFFFu)),
    row(S::KV_DISPLAY_BC_COLOR_MID, "display", "bcColorMid", U(0xFFE3E3E3u)),
    row(S::KV_DISPLAY_USE_MID_COLOR, "display", "bcUseMidColor", B(false)),
    row(S::KV_DISPLAY_EXPLODED_TYPE, "display", "explodeType", I(0)),
    row(S::KV_DISPLAY_EXPLODED_SCALE, "display", "explodeScale", R(1.0)),
    row(S::KV_ANALYSIS_CONTACT_TYPE, "analysis", "contactType", I(0)),
    row(S::KV_ANALYSIS_CONTACT_BEHAVIOR, "analysis", "contactBehavior", I(0)),
    row(S::KV_ANALYSIS_CONTACT_FORMULATION, "analysis", "contactFormulation", I(0)),
    row(S::KV_ANALYSIS_TARGET_CHANGE, "analysis", "targetChange", I(20)),
    row(S::KV_ANALYSIS_ALLOWABLE_CHANGE, "analysis", "allowableChange", I(0)),
    row(S::KV_ANALYSIS_MAX_NUM_MODES, "analysis", "maxNumModes", I(6)),
    row(S::KV_ANALYSIS_LIMIT_SEARCH, "analysis", "limitSearch", B(true)),
    row(S::KV_ANALYSIS_FERQ_MIN, "analysis", "freqMin", I(0)),
    row(S::KV_ANALYSIS_FREQ_MAX, "analysis", "freqMax", I(10000000)),
    row(S::KV_ANALYSIS_CYCLIC_NUM_STEPS, "analysis", "cyclicNumSteps", I(36)),
    row(S::KV_ANALYSIS_MAX_NUM_ANNO, "analysis", "maxNumAnno", I(5)),
    row(S::KV_ANALYSIS_SHOW_MIN_ANNO, "analysis", "showMinAnno", B(false)),
    row(S::KV_ANALYSIS_SHOW_MAX_ANNO, "analysis", "showMaxAnno", B(false)),
    row(S::KV_ANALYSIS_CONTOUR_OPTION, "analysis", "contourOption", I(0)),
    row(S::KV_ANALYSIS_FLAT_CONTOUR_TOL, "analysis", "flatContourTol", I(3)),
    row(S::KV_ANALYSIS_EDGE_OPTION, "analysis", "edgeOption", I(0)),
    row(S::KV_ANALYSIS_MESH_VIS, "analysis", "meshVisibility", I(0)),
    row(S::KV_ANALYSIS_SAVE_PROJECT_BEFORE, "analysis", "saveProjectBefore", B(true)),
    row(S::KV_ANALYSIS_SAVE_PROJECT_AFTER, "analysis", "saveProjectAfter", B(false)),
    rowKeep(S::KV_ANALYSIS_CLOSE_IPC_DIALOG_AFTER, "analysis", "closeIpcDialogAfter", B(true)),
    row(S::KV_ANALYSIS_USE_OVERALL_MINMAX, "analysis", "useOverallMinMax", B(true)),
    row(S::KV_ANALYSIS_CHART_WIDTH, "analysis", "chartWidth", I(600)),
    row(S::KV_ANALYSIS_CHART_HEIGHT, "analysis", "chartHeight", I(400)),
    row(S::KV_ANALYSIS_GRAPHICS_WIDTH, "analysis", "graphicsWidth", I(600)),
    row(S::KV_ANALYSIS_GRAPHICS_HEIGHT, "analysis", "graphicsHeight", I(500)),
    row(S::KV_ANALYSIS_GRAPHICS_RESOLUTION, "analysis", "graphicsResolution", I(0)),
    row(S::KV_ANALYSIS_MAX_TAB_COLS, "analysis", "maxTabCols", I(12)),
    row(S::KV_ANALYSIS_INCLUDE_FIG, "analysis", "includeFig", B(true)),
    row(S::KV_ANALYSIS_REPORT_FOLDER, "analysis", "reportFolder", T("Undefined")),
    row(S::KV_ANALYSIS_STRESS_STRAIN, "analysis", "stressStrain", B(true)),
    row(S::KV_ANALYSIS_NODAL_FORCES, "analysis", "nodalForces", B(false)),
    row(S::KV_ANALYSIS_CALCULATE_REACTIONS, "analysis", "calculateReactions", B(true)),
    rowReset(S::KV_GEOMETRY_IMPORT_COMPOUND_MERGE, "geometry", "mergeCompound", B(false), B(true)),
    row(S::KV_GEOMETRY_FILE_FORMAT, "geometry", "geoFileFormat", T("brep")),
    row(S::KV_MESH_GENERATOR_TYPE, "mesh", "meshGenerator", T("standard")),
    row(S::KV_MESH_DATA_SHARING_VIA, "mesh", "meshDataSharing", T("External files")),
    row(S::KV_MESH_FILE_FORMAT, "mesh", "meshFileFormat", T("unv")),
    row(S::KV_MESH_FILE_BINARY, "mesh", "meshBinary", B(false)),
    row(S::KV_MESH_GMSH_FILE, "mesh", "gmshMesher", T("Undefined")),
    row(S::KV_SOLVER_USE_MAX_THREADS, "solver", "maxThreads", B(true)),
    row(S::KV_SOLVER_NUM_THREADS, "solver", "numThreads", I(10)),
    row(S::KV_SOLVER_CALCULIX_FILE, "solver", "calculiXSolver", T("Undefined")),
    row(S::KV_SOLVER_ELMER_HOME, "solver", "elmerHome", T("Undefined")),
    row(S::KV_SOLVER_OPENRADIOSS_DIR, "solver", "radiossDir", T("Undefined")),
    row(S::KV_SOLVER_SU2_FILE, "solver", "su2Solver", T("Undefined")),
    row(S::KV_SOLVER_PALACE_FILE, "solver", "palaceSolver", T("Undefined")),
    row(S::KV_SOLVER_MFEM_MESH, "solver", "mfemMesh", T("Undefined")),
    row(S::KV_SOLVER_CODEASTER_MESH, "solver", "codeasterMesh", T("Undefined")),
    row(S::KV_SOLVER_CODEASTER_FILE, "solver", "codeasterSolver", T("Undefined")),
    row(S::KV_SOLVER_LAMMPS_FILE, "solver", "lmpSolver", T("Undefined")),
    row(S::KV_POSTPROCESS_PARAVIEW_FILE, "postprocess", "paraViewExe", T("Undefined")),
    row(S::KV_POSTPROCESS_VISIT_FILE, "postprocess", "visitExe", T("Undefined")),
    row(S::KV_POSTPROCESS_GMT_FILE, "postprocess", "gmtExe", T("Undefined")),
    row(S::KV_POSTPROCESS_VMD_FILE, "postprocess", "vmdExe", T("Undefined")),
    row(S::KV_POSTPROCESS_OVITO_FILE, "postprocess", "ovitoExe", T("Undefined")),
};

// The array takes its size from the rows listed, so a forgotten or surplus row changes size() and
// stops the build. With COUNT at 106 there must be 105 rows. The count alone would not notice two
// rows in the wrong order, which the next check does.
static_assert(kTable.size() == static_cast<std::size_t>(S::COUNT) - 1,
              "every setting but the memory-only one has a row");

// Walks the table along with the number that each row should carry, and fails at the first row
// that differs. Because the expected number only grows, a duplicated setting cannot pass.
constexpr bool rowsInEnumeratorOrder() {
  int expected = 0;
  for (const PreferenceInfo& info : kTable) {
    // The skip has to come before the comparison. After reportFolder (78) the expected number is
    // 79, which has no row; it moves on to 80 and so matches stressStrain, the next row.
    if (expected == static_cast<int>(S::KV_ANALYSIS_NGSOLVE_FILE)) ++expected;
    if (static_cast<int>(info.setting) != expected) return false;
    ++expected;
  }
  // Only setting numbers have been compared. Keeping each pair of group and key distinct is up to
  // whoever edits the table.
  return true;
}
// Without this guarantee preferenceInfo could return the row of another setting, with a wrong key
// and type and no sign of an error.
static_assert(rowsInEnumeratorOrder(), "rows follow the enumeration");

}  // namespace

// A view of the constant table, not a copy. The table lives for the whole run, so the span and
// pointers to its rows stay valid.
std::span<const PreferenceInfo> preferenceTable() { return kTable; }

// Callers must be ready for null, which they get for the memory-only setting, for COUNT and for
// any number outside the enumeration.
const PreferenceInfo* preferenceInfo(KV_SETTING setting) {
  int n = static_cast<int>(setting);
  // An enumeration with a fixed underlying type can hold any int through a cast, so both ends are
  // checked before the number is used as an index. Excluding the memory-only setting matters as
  // well: 79 would otherwise become index 78, the row of reportFolder.
  if (n < 0 || n >= static_cast<int>(S::COUNT) || setting == S::KV_ANALYSIS_NGSOLVE_FILE)
    return nullptr;
  // Rows after the memory-only setting sit one place lower than their number.
  std::size_t index = n < static_cast<int>(S::KV_ANALYSIS_NGSOLVE_FILE) ? n : n - 1;
  // Worked through: language is 5 and stays at index 5, stressStrain is 80 and sits at 79, and
  // ovitoExe, number 105, is at 104, the last row. The pointer leads into the table itself, so the
  // caller does not free it.
  return &kTable[index];
}

}  // namespace Viraz
