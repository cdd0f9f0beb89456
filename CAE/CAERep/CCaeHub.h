#pragma once

// The one entry point of the case library: it owns the case repository, names the active
// document, writes the decks of the solvers and saves and reads the case file.

#include "CAERep.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QString;

namespace kvCAE {

/// The decks the hub writes, one per deck operation.
enum class DeckKind {
  FrontISTR, CalculiX, Abaqus, MFEM, Nastran, APDL, Elmer, Su2, OpenFoam,
  RadiossStarter, RadiossEngine, LsDyna, Palace, NgSolve, CodeAster, Lammps
};

/// What a deck writer is asked to do. The folder exists and is writable; the repository's
/// active case set exists and its units are known.
struct DeckRequest {
  DeckKind kind = DeckKind::CalculiX;
  std::string folder;
  std::string fileName;  ///< the deck's file name where the caller chooses it (Abaqus, Nastran)
  eFrontISTRScriptType scriptType = FRONTISTR_SCRIPT_ANALYSIS;
  bool flag = false;
  CAERep* repository = nullptr;
};

/// A deck writer answers true only when every file of its deck is complete.
using DeckWriter = std::function<bool(const DeckRequest&)>;

/// The outcome of a deck or case-file operation; `message` says why it failed.
struct CaeStatus {
  bool ok = false;
  std::string message;
  explicit operator bool() const { return ok; }
};

class CCaeHub {
 public:
  CCaeHub();
  ~CCaeHub();
  CCaeHub(const CCaeHub&) = delete;
  CCaeHub& operator=(const CCaeHub&) = delete;

  CAERep* getRepository() const { return caseRepository; }

  void clear();
  void setCAE(unsigned projectId, CAESet* set);
  CAESet* getCAE(unsigned projectId) const;
  void addMaterial(unsigned projectId, unsigned materialId, kvMat::MyMaterialBase* material);
  int getDimension(unsigned projectId) const;
  bool getPhysicsAnalysisType(unsigned projectId, ePhysicsType& physics, eAnalysisType& analysis) const;
  void setActiveDocument(unsigned projectId, const char* projectName, const char* solverTag);
  unsigned get_active_doc_id() const;
  CAESet* getActiveCaeSet() const;
  CAESet* getActiveMaterialSet() const;
  void setMyMaterials(unsigned projectId, std::vector<kvMat::MyMaterialBase*>& materials);
  void setCurrentMeshFileFull(const std::string& path);

  /// Installs the writer of a deck kind (the deck libraries do this when they start); an empty
  /// writer removes it.
  void setDeckWriter(DeckKind kind, DeckWriter writer);

  CaeStatus writeFrontISTRScript(eFrontISTRScriptType type, const std::string& folder, bool flag);
  CaeStatus writeCalculiXScript(const std::string& folder);
  CaeStatus writeAbaqusScript(const std::string& folder, const std::string& fileName);
  CaeStatus writeMFEMSolverScript(const std::string& folder);
  CaeStatus writeNastranScript(const std::string& folder, const std::string& fileName);
  CaeStatus writeApdlScript(const std::string& folder);
  CaeStatus writeElmerScript(const QString& folder);
  CaeStatus writeSu2SolverScript(const std::string& folder);
  CaeStatus writeOpenFoamSolverScript(const std::string& folder);
  CaeStatus writeRadiossStarterScript(const std::string& folder);
  CaeStatus writeRadiossEngineScript(const std::string& folder);
  CaeStatus writeLsDynaScript(const std::string& folder);
  CaeStatus writePalaceScript(const std::string& folder);
  CaeStatus writeNgSolveScript(const std::string& folder);
  CaeStatus writeCodeAsterScript(const std::string& folder);
  CaeStatus writeLammpsScript(const std::string& folder);

  /// Writes the whole repository as the case file, through a temporary file that replaces
  /// `path` only when complete.
  CaeStatus writeJson(const std::string& path);
  /// Reads a case file; false, with the repository unchanged, for a file that cannot be opened,
  /// is larger than `maxCaseFileSize`, does not parse or holds a member that does not fit.
  bool readInputScript(const std::string& path);
  void readJson(const std::string& path);

  /// Case files hold conditions, not meshes; a larger file is refused before it is parsed.
  static constexpr long long maxCaseFileSize = 64ll * 1024 * 1024;

 private:
  CaeStatus writeDeck(DeckRequest request, const std::vector<std::string>& files);
  CAERep* caseRepository = nullptr;
  std::map<DeckKind, DeckWriter> deckWriters;
};

/// The process's one case hub, made on the first call.
CCaeHub* GetCaeHub();

}  // namespace kvCAE
