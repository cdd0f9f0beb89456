/*
 * Gives the program one access point to the case repository and sends each request for a solver
 * deck to the writer registered for its kind. The public write methods for decks only fill in a
 * request and name the files involved; writeDeck does the common work of checking the case and
 * folder, clearing old files, running the writer and cleaning up after a failure. The case itself
 * is saved and loaded as JSON on a separate path. Deck writing uses the active case, so a document
 * must have been made active first.
 */
#include "CCaeHub.h"

#include "ApdlControl.h"
#include "CalculiXControl.h"
#include "ElmerControl.h"
#include "FemNastranControl.h"
#include "FemAbaqusControl.h"
#include "FrontISTRControl.h"
#include "MfemControl.h"
#include "LammpsControl.h"
#include "CodeAsterControl.h"
#include "OpenFoamControl.h"
#include "PalaceControl.h"
#include "RadiossControl.h"
#include "Su2Control.h"
#include "Console.h"
#include "CaseJson.h"
#include "DeckFile.h"
#include "ExceptionHandler.h"

#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace kvCAE {

namespace fs = std::filesystem;

namespace {

// Prints the message at once and also returns it, for errors of the case file. Deck errors go
// through refused() instead, so that they are not reported twice.
CaeStatus failed(const std::string& message) {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: %s\n", message.c_str());
  return CaeStatus{false, message};
}

/// A deck that is not written: its caller says so once, with the solver, the folder and this
/// reason.
CaeStatus refused(const std::string& reason) { return CaeStatus{false, reason}; }

/// A deck file name chosen by the caller must name a file in the deck folder.
bool isPlainFileName(const std::string& name) {
  // Neither "." nor ".." contains a slash, so the loop below would accept them.
  if (name.empty() || name == "." || name == "..") return false;
  // Bytes are compared as unsigned so that UTF-8 names pass; as signed values those above 0x7F
  // would count as below 0x20.
  for (unsigned char c : name)
    if (c == '/' || c < 0x20) return false;
  return true;
}

DeckRequest deckRequest(DeckKind kind, const std::string& folder, const std::string& fileName = {}) {
  DeckRequest request;
  request.kind = kind;
  request.folder = folder;
  request.fileName = fileName;
  return request;
}

}  // namespace

// C++ runs the initialization of a local static once, even when several threads make the first
// call together. That covers the creation only, not later use of the hub.
CCaeHub* GetCaeHub() {
  // Made on first use and kept to the end of the process: studies that a host's exit handler
  // closes after the statics made later than it are gone still reach it.
  static CCaeHub* const hub = new CCaeHub();
  return hub;
}

// The repository is created before the body runs, so the installers receive a hub whose members
// already exist.
CCaeHub::CCaeHub() : caseRepository(new CAERep) {
  installCalculiXDeck(*this);
  installFrontISTRDeck(*this);
  installAbaqusDeck(*this);
  installMfemDeck(*this);
  installElmerDeck(*this);
  installApdlDeck(*this);
  installNastranDeck(*this);
  installOpenFoamDeck(*this);
  installSu2Deck(*this);
  installLammpsDeck(*this);
  installLsDynaDeck(*this);
  installRadiossDecks(*this);
  installCodeAsterDeck(*this);
  installPalaceDecks(*this);
}

CCaeHub::~CCaeHub() { delete caseRepository; }

void CCaeHub::clear() {
  if (caseRepository) caseRepository->clear();
}
void CCaeHub::setCAE(unsigned projectId, CAESet* set) {
  if (caseRepository) caseRepository->add(projectId, set);
}
// Null is a possible answer, so callers must test it.
CAESet* CCaeHub::getCAE(unsigned projectId) const {
  return caseRepository ? caseRepository->getCAE(projectId) : nullptr;
}
void CCaeHub::addMaterial(unsigned projectId, unsigned materialId, kvMat::MyMaterialBase* material) {
  if (caseRepository) caseRepository->addMaterial(projectId, materialId, material);
}
int CCaeHub::getDimension(unsigned projectId) const {
  return caseRepository ? caseRepository->getDimension(projectId) : 0;
}
// Without a repository the answer is false and neither output argument is touched.
bool CCaeHub::getPhysicsAnalysisType(unsigned projectId, ePhysicsType& physics, eAnalysisType& analysis) const {
  return caseRepository && caseRepository->getPhysicsAnalysisType(projectId, physics, analysis);
}
void CCaeHub::setActiveDocument(unsigned projectId, const char* projectName, const char* solverTag) {
  caseRepository->setActiveDocument(projectId, projectName, solverTag);
}
unsigned CCaeHub::get_active_doc_id() const { return caseRepository ? caseRepository->getActiveDocumentId() : 0; }
CAESet* CCaeHub::getActiveCaeSet() const { return caseRepository ? caseRepository->getActiveCAE() : nullptr; }
CAESet* CCaeHub::getActiveMaterialSet() const { return caseRepository ? caseRepository->getMaterialCAE() : nullptr; }
void CCaeHub::setMyMaterials(unsigned projectId, std::vector<kvMat::MyMaterialBase*>& materials) {
  if (caseRepository) caseRepository->setMyMaterials(projectId, materials);
}
// The path goes to the active case; when there is none it is dropped without a message.
void CCaeHub::setCurrentMeshFileFull(const std::string& path) {
  if (CAESet* set = getActiveCaeSet()) set->setMeshFileFull(path);
}

// Registering a kind again replaces its writer, and an empty writer removes the entry. writeDeck
// then refuses that kind instead of calling an empty function.
void CCaeHub::setDeckWriter(DeckKind kind, DeckWriter writer) {
  if (writer) deckWriters[kind] = std::move(writer);
  else deckWriters.erase(kind);
}

// `files` names, relative to the folder, what the writer produces. The list drives both clean-ups,
// so a file missing from it could survive from an earlier run or a failed one. The request is
// taken by value because the repository is filled in here.
CaeStatus CCaeHub::writeDeck(DeckRequest request, const std::vector<std::string>& files) {
  if (request.folder.empty()) return refused("no folder was given for the solver deck");
  CAESet* set = getActiveCaeSet();
  if (!set) return refused("there is no active case to write a deck for");
  if (!set->hasKnownUnits()) return refused("the units of the active case are not known; no deck is written");
  // The case and the writer are checked before the folder is touched, so a request that cannot be
  // served creates no directory.
  auto writer = deckWriters.find(request.kind);
  if (writer == deckWriters.end()) return refused("this solver's deck cannot be written by this build");
  std::error_code ec;
  fs::path folder(request.folder);
  // The error of the creation is not examined; the directory test that follows decides, and it
  // also catches a path that exists as an ordinary file.
  if (!fs::exists(folder, ec)) fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return refused("cannot create the deck folder \"" + request.folder + "\"");
  // Creating files in a directory takes both write and search permission, hence the two flags.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return refused("the deck folder \"" + request.folder + "\" is not writable");

  // A deck left from an earlier run must not be taken for this one, nor a partial one kept.
  auto removeDeck = [&] {
    // The overload with an error code does not throw, and a file that is not there is no error.
    for (const std::string& name : files) fs::remove(folder / name, ec);
  };
  removeDeck();
  request.repository = caseRepository;
  bool ok = false;
  // This text remains the reason when the writer returns false without throwing.
  std::string reason = "the deck writer failed";
  // A writer that throws one of these exceptions is treated like one that returned false: `ok`
  // stays false, its files are removed and the exception's message becomes the reason.
  try {
    ok = writer->second(request);
  } catch (const Viraz::ExceptionHandler& e) {
    reason = e.what();
  } catch (const std::exception& e) {
    reason = e.what();
  }
  if (!ok) {
    removeDeck();
    return refused(reason);
  }
  return CaeStatus{true, {}};
}

// The script type and the flag travel in the request, as only the FrontISTR writer is given them
// here.
CaeStatus CCaeHub::writeFrontISTRScript(eFrontISTRScriptType type, const std::string& folder, bool flag) {
  DeckRequest r = deckRequest(DeckKind::FrontISTR, folder);
  r.scriptType = type;
  r.flag = flag;
  return writeDeck(r, {"hecmw_ctrl.dat", "fstr_korvan.cnt"});
}
CaeStatus CCaeHub::writeCalculiXScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::CalculiX, folder), {"calculix_korvan.inp"});
}
CaeStatus CCaeHub::writeAbaqusScript(const std::string& folder, const std::string& fileName) {
  // The name must be checked before writeDeck, which joins it to the folder and deletes that file
  // before the writer runs.
  if (!isPlainFileName(fileName)) return refused("the Abaqus deck name \"" + fileName + "\" is not a file name");
  return writeDeck(deckRequest(DeckKind::Abaqus, folder, fileName), {fileName});
}
CaeStatus CCaeHub::writeMFEMSolverScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::MFEM, folder), {"kvfem_ctrl.input", "mfem.json"});
}
CaeStatus CCaeHub::writeNastranScript(const std::string& folder, const std::string& fileName) {
  if (!isPlainFileName(fileName)) return refused("the Nastran deck name \"" + fileName + "\" is not a file name");
  return writeDeck(deckRequest(DeckKind::Nastran, folder, fileName), {fileName});
}
CaeStatus CCaeHub::writeApdlScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::APDL, folder), {"apdl_korvan.dat"});
}
CaeStatus CCaeHub::writeElmerScript(const QString& folder) {
  // The folder is passed on as UTF-8, so non-ASCII characters do not depend on the locale.
  return writeDeck(deckRequest(DeckKind::Elmer, folder.toUtf8().toStdString()), {"elmer_korvan.sif"});
}
CaeStatus CCaeHub::writeSu2SolverScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::Su2, folder), {"su2_korvan.cfg"});
}
CaeStatus CCaeHub::writeOpenFoamSolverScript(const std::string& folder) {
  // With an empty list writeDeck removes nothing, neither before the writer runs nor after it
  // fails.
  return writeDeck(deckRequest(DeckKind::OpenFoam, folder), {});
}
CaeStatus CCaeHub::writeRadiossStarterScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::RadiossStarter, folder), {"radioss_korvan_0000.rad"});
}
CaeStatus CCaeHub::writeRadiossEngineScript(const std::string& folder) {
  // The starter and engine decks are separate files and separate requests, so writing one leaves
  // the other in place.
  return writeDeck(deckRequest(DeckKind::RadiossEngine, folder), {"radioss_korvan_0001.rad"});
}
CaeStatus CCaeHub::writeLsDynaScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::LsDyna, folder), {"lsdyna_control_korvan.k"});
}
CaeStatus CCaeHub::writePalaceScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::Palace, folder), {"palace_korvan.json"});
}
CaeStatus CCaeHub::writeNgSolveScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::NgSolve, folder), {"params.json"});
}
CaeStatus CCaeHub::writeCodeAsterScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::CodeAster, folder), {"korvan.comm", "korvan.export"});
}
CaeStatus CCaeHub::writeLammpsScript(const std::string& folder) {
  return writeDeck(deckRequest(DeckKind::Lammps, folder), {"lammps_korvan.in"});
}

// The whole JSON tree is built before the file is opened, so an exception while collecting the
// case leaves the path untouched.
CaeStatus CCaeHub::writeJson(const std::string& path) {
  Json::Value root;
  try {
    caseRepository->write_cae_rep(root);
  } catch (const std::exception& e) {
    return failed(std::string("the case file \"") + path + "\" is not written: " + e.what());
  }
  DeckFile file(path);
  if (!file.isOpen()) return failed("cannot create the case file \"" + path + "\": " + file.error());
  file.out() << CaseJson::styled(root);
  // Success is reported only after the commit, so a failure at this last step still reaches the
  // caller.
  if (!file.commit()) return failed("cannot write the case file \"" + path + "\": " + file.error());
  return CaeStatus{true, {}};
}

// False comes in two forms. A path that is no regular file, or whose size or content cannot be
// accessed, fails silently; a file that is too large, does not parse or is refused by the
// repository also prints a message.
bool CCaeHub::readInputScript(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  auto size = fs::file_size(path, ec);
  if (ec) return false;
  // Checked before reading, because the whole file is then held in memory.
  if (static_cast<long long>(size) > maxCaseFileSize) {
    failed("the case file \"" + path + "\" is too large to be a case file");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  std::ostringstream text;
  // An empty file inserts nothing, so the parser receives an empty document and decides about it.
  text << in.rdbuf();
  const std::string document = text.str();

  // The file holds one case: what follows it (a second document, the rest of a longer file)
  // makes the file damaged, not a case to read in part.
  Json::Value root;
  std::string errors;
  if (!CaseJson::parse(document, root, errors)) {
    failed("the case file \"" + path + "\" does not parse: " + errors);
    return false;
  }
  std::string error;
  if (!caseRepository->read_cae_rep(root, &error)) {
    failed("the case file \"" + path + "\" is refused: " + error);
    return false;
  }
  return true;
}

// Drops the result; a caller that must know whether the case was loaded needs readInputScript.
void CCaeHub::readJson(const std::string& path) { readInputScript(path); }

}  // namespace kvCAE
