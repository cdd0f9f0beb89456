// The preference manager, the parameter managers and the named preference sets.

#include "Application.h"
#include "ExceptionHandler.h"
#include "ParameterGroup.h"
#include "PreferenceManager.h"

namespace Obj {

// Runs before initPrefManager, which does nothing while _pcPrefMgr is null. A path already present
// in mConfig wins over the default, even when its text is empty, because only the presence of the
// key is tested. With UserAppData "/data/kv" and no other entry, UserParameter becomes
// "/data/kv/user.cfg". The two .cfg paths are only recorded here, not read.
void Application::restore_preferences() {
  _pcSysParamMngr = new ParameterController();
  _pcUserParamMngr = new ParameterController();
  const std::string data = mConfig["UserAppData"];
  if (mConfig.find("UserParameter") == mConfig.end()) mConfig["UserParameter"] = data + "/user.cfg";
  if (mConfig.find("SystemParameter") == mConfig.end()) {
    mConfig["SystemParameter"] = data + "/system.cfg";
  }
  if (mConfig.find("UserPreferences") == mConfig.end()) {
    mConfig["UserPreferences"] = data + "/kv_pref.ini";
  }
  // Built last because it takes the path settled just above. IniFormat keeps the settings in that
  // file on every platform instead of the native store, such as the Windows registry.
  _pcPrefMgr = new Viraz::PreferenceManager(mConfig["UserPreferences"], QSettings::IniFormat);
}

// Fills in only what the preferences lack, so a repeated call keeps the values the user has set.
void Application::initPrefManager() {
  if (!_pcPrefMgr || !_pcSingleton) return;
  const QString home = QString::fromStdString(_pcSingleton->get_home_directory());
  const QString temp = QString::fromStdString(mConfig["UserTempDir"]);
  // Paths are put together without looking whether anything exists there: a home of "/opt/kv"
  // gives "/opt/kv/gmsh". The last two entries are plain words, not paths.
  const struct {
    Viraz::KV_SETTING key;
    QString value;
  } defaults[] = {
      {Viraz::KV_SETTING::KV_GENERAL_DEFAULT_FOLDER, home},
      {Viraz::KV_SETTING::KV_GENERAL_TEMP_FOLDER, temp},
      {Viraz::KV_SETTING::KV_GENERAL_FFMPEG_FILE, home + "/ffmpeg"},
      {Viraz::KV_SETTING::KV_ANALYSIS_REPORT_FOLDER, home},
      {Viraz::KV_SETTING::KV_SOLVER_OPENRADIOSS_DIR, home + "/OpenRadioss"},
      {Viraz::KV_SETTING::KV_SOLVER_ELMER_HOME, home + "/Elmer 9.0-Release"},
      {Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, home + "/ccx_MT"},
      {Viraz::KV_SETTING::KV_SOLVER_SU2_FILE, home + "/SU2_CFD"},
      {Viraz::KV_SETTING::KV_SOLVER_PALACE_FILE, home + "/palace"},
      {Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, home + "/lmp"},
      {Viraz::KV_SETTING::KV_MESH_GMSH_FILE, home + "/gmsh"},
      {Viraz::KV_SETTING::KV_SOLVER_MFEM_MESH, QStringLiteral("MFEM")},
      {Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QStringLiteral("GMSH")},
  };
  for (const auto& entry : defaults) {
    const QString current = _pcPrefMgr->getString(entry.key);
    // The literal text "Undefined" counts as unset, just like an empty value.
    if (current.isEmpty() || current == QLatin1String("Undefined")) {
      _pcPrefMgr->set(entry.key, entry.value, false);
    }
  }
}

// The set stays owned by the application, and the pointer dangles once delete_perference_set has
// removed that name.
ParameterController* Application::get_preference_set(const char* name) const {
  if (!name) return nullptr;
  const auto it = mPreferenceSets.find(name);
  return it == mPreferenceSets.end() ? nullptr : it->second;
}

void Application::add_preference_set(const char* name) {
  // A taken name keeps its set: assigning a new one would leak the old controller and part callers
  // from the set they hold.
  if (!name || mPreferenceSets.count(name)) return;
  mPreferenceSets[name] = new ParameterController();
}

void Application::delete_perference_set(const char* name) {
  if (!name) return;
  const auto it = mPreferenceSets.find(name);
  if (it == mPreferenceSets.end()) return;
  // These two controllers are also reached through their own members, which would dangle after the
  // delete.
  if (it->second == _pcUserParamMngr || it->second == _pcSysParamMngr) return;
  delete it->second;
  mPreferenceSets.erase(it);
}

// Splits at the first colon: "User:View/Colors" asks the set "User" for the group "View/Colors",
// and later colons stay in the group path. A null path counts as empty and so throws for its
// missing colon.
Viraz::ReferenceCount<ParameterGroup> Application::get_preference_group_by_path(const char* path) {
  const std::string text = path ? path : "";
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    throw Viraz::ExceptionHandler("-=*Error: No preference set name specified!");
  }
  ParameterController* set = get_preference_set(text.substr(0, colon).c_str());
  if (!set) throw Viraz::ExceptionHandler("-=*Error: Unknown preference set name!");
  // With the colon as last character, substr starts at the end of the text and yields an empty
  // group path, not an exception.
  return set->get_parameter_group(text.substr(colon + 1).c_str());
}

}  // namespace Obj
