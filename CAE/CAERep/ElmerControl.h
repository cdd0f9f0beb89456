#pragma once

// The Elmer solver input file "elmer_korvan.sif" of the active case: header, simulation,
// constants, equation, solvers, bodies and body forces, materials, initial conditions and
// boundary conditions, every section closed by "End". The mesh database is the study folder,
// where the Elmer mesh files carry the boundary-condition keys as boundary numbers and the part
// ids as body numbers. The file is written completely or not at all (DeckRules.h).

#include "CalculiXCtrlBase.h"

#include <fstream>
#include <string>

class QString;

namespace kvCAE {

class CAERep;
class CAEDCS;
class CAESet;
struct ElmerMassDensity;
class CCaeHub;
class ElmerCtrlCFD;
class ElmerCtrlEM;
class ElmerCtrlMaterial;
class ElmerCtrlStructural;
class ElmerCtrlThermal;

class ElmerControl {
 public:
  ElmerControl();
  ~ElmerControl();
  ElmerControl(const ElmerControl&) = delete;
  ElmerControl& operator=(const ElmerControl&) = delete;

  /// Makes the folder when missing and writes the file; false with the reason in `error()`.
  bool writeScripts(const QString& directory, CAERep* repository);
  bool writeScripts(const std::string& directory, CAERep* repository);
  /// Writes the file into an existing folder; throws Viraz::ExceptionHandler when it cannot be
  /// created, false when the case cannot be written.
  bool WriteControlFile(const std::string& directory, CAERep* repository);

  void write_header(const std::string& directory, const std::string& jobName, std::ofstream& out);
  bool write_simulation(CAESet* set, std::ofstream& out);
  bool write_constants(CAESet* set, std::ofstream& out);
  void write_equations(CAESet* set, std::ofstream& out);
  bool write_solvers(CAESet* set, std::ofstream& out);
  bool write_materials(CAESet* set, std::ofstream& out);
  void write_bcs(CAESet* set, std::ofstream& out);
  void write_bodies(CAESet* set, std::ofstream& out);
  void write_ics(CAESet* set, std::ofstream& out);
  /// The start file naming the input file; false when it cannot be written.
  bool WriteStartInfo(const std::string& path);

  const std::string& error() const { return context.error; }
  const std::vector<std::string>& warnings() const { return context.warnings; }

  static const char* fileName() { return "elmer_korvan.sif"; }

 private:
  /// The density that the heat source `id` (named `what` in messages) is divided by: that of
  /// the material of every body it reaches; false, refused, where one has none or two differ.
  bool heatSourceDensity(const CAEDCS& dcs, unsigned id, const std::string& what, ElmerMassDensity& density);

  ElmerCtrlMaterial* materialWriter = nullptr;
  ElmerCtrlStructural* structuralWriter = nullptr;
  ElmerCtrlThermal* thermalWriter = nullptr;
  ElmerCtrlEM* emWriter = nullptr;
  ElmerCtrlCFD* cfdWriter = nullptr;
  CcxDeckContext context;
};

/// Installs the Elmer deck into the case hub.
void installElmerDeck(CCaeHub& hub);

}  // namespace kvCAE
