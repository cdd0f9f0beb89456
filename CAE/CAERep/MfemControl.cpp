/*
 * Writes the input folder of the in-house solvers: an entry file naming the mesh and control
 * files, and the case itself as JSON. Both control classes make the folder, then write the entry,
 * then the JSON, stopping at the first failure with its text in `reason`. They share the
 * InHouseFiles functions and differ in the mesh name, the control file name and whether a work
 * location is written. The hub reaches MfemControl through the writer installed at the end, which
 * turns a false result into an exception.
 */
#include "MfemControl.h"

#include "CaseJson.h"

#include "CAEMesh.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "DeckFile.h"
#include "DeckRules.h"
#include "DeckUnits.h"
#include "ExceptionHandler.h"
#include "KorvanConfig.h"

#include <json/value.h>
#include <json/writer.h>

#include <filesystem>

namespace kvCAE {

namespace {

// The folder is made under the very bytes the files are written under.
bool makeFolder(const std::string& directory, std::string& error) {
  DeckReport report;
  if (DeckRules::makeFolder(directory, report)) return true;
  error = report.error;
  return false;
}

// Nothing is checked per line; writeEntry tests the outcome once, at commit.
void line(std::ofstream& out, const std::string& text) { out << text << '\n'; }

}  // namespace

namespace InHouseFiles {

const char* const kMfemMeshName = "mfem_korvan.mmesh";

// Gives the file name without its folder, so "/data/run/plate.mmesh" becomes "plate.mmesh". A null
// repository, no active case or no mesh part falls back to the default name.
std::string meshName(const CAERep* repository) {
  const CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set || !set->meshPart) return kMfemMeshName;
  std::string path;
  set->meshPart->getMeshFileFull(path);
  // A case that was never given a mesh file holds the mesh part's placeholder.
  if (path.empty() || path == CAEMesh().meshFileFull) return kMfemMeshName;
  // A path ending in a separator has an empty file name, hence the second fallback.
  const std::string name = std::filesystem::path(path).filename().string();
  return name.empty() ? kMfemMeshName : name;
}

// Reports failure in two ways: false with `error` set for a refused name or a failed commit, but
// an exception when the file cannot be opened. Callers have to allow for both.
bool writeEntry(const std::string& path, const std::string& meshName, const std::string& controlName, bool workLocation,
                std::string& error) {
  // The mesh and the work location are lines of their own: a line break in one would end the
  // entry there and start a card of the rest of the name.
  auto breaks = [&](const std::string& text, const char* what) {
    if (text.find_first_of("\r\n") == std::string::npos) return false;
    error = std::string("the ") + what + " \"" + kvMat::DeckText::cleanName(text) +
            "\" holds a line break, which the entry file cannot carry";
    return true;
  };
  // Tested before the file is opened, so a refused name leaves `path` untouched. The path only
  // matters when it is written as a line; `controlName` is not tested, since the callers here pass
  // literals.
  if (breaks(meshName, "mesh file name") || (workLocation && breaks(path, "work location"))) return false;
  DeckFile file(path);
  if (!file.isOpen())
    throw Viraz::ExceptionHandler("Error: cannot output file \"" + path + "\". Korvan only supports ASCII file path and name.");
  std::ofstream& out = file.out();
  line(out, "# KorvanFemSolver1 global input file");
  line(out, "# Version " KORVAN_VERSION);
  line(out, "#");
  line(out, "!MESH");
  line(out, " " + meshName);
  line(out, "!CONTROL");
  line(out, " " + controlName);
  line(out, "!SOLVER");
  line(out, " MFEM");
  if (workLocation) {
    line(out, "!WORK DIRCTORY");
    line(out, path);
  }
  if (!file.commit()) {
    error = "cannot write \"" + path + "\": " + file.error();
    return false;
  }
  return true;
}

bool writeControl(const std::string& path, CAERep* repository, std::string& error) {
  if (!repository) {
    error = "there is no case repository to write";
    return false;
  }
  // The JSON tree is built before the file is opened, so an exception from the case leaves `path`
  // untouched.
  Json::Value root;
  try {
    repository->write_cae_rep(root);
  } catch (const std::exception& e) {
    error = std::string("the case cannot be written as JSON: ") + e.what();
    return false;
  }
  DeckFile file(path);
  if (!file.isOpen()) {
    error = "cannot create \"" + path + "\": " + file.error();
    return false;
  }
  file.out() << CaseJson::styled(root);
  if (!file.commit()) {
    error = "cannot write \"" + path + "\": " + file.error();
    return false;
  }
  return true;
}

}  // namespace InHouseFiles

bool MfemControl::writeScripts(const std::string& directory, CAERep* repository) {
  if (!makeFolder(directory, reason)) return false;
  // Has to precede the entry file, which takes its mesh line from this member.
  mesh = InHouseFiles::meshName(repository);
  return writeGlobalEntryScript(directory + "/kvfem_ctrl.input") && writeControlFile(directory + "/mfem.json", repository);
}

bool MfemControl::writeGlobalEntryScript(const std::string& path) {
  return InHouseFiles::writeEntry(path, mesh, "mfem.json", false, reason);
}

bool MfemControl::writeControlFile(const std::string& path, CAERep* repository) {
  return InHouseFiles::writeControl(path, repository, reason);
}

// Uses the fixed mesh name rather than the case's own, and asks for the work location, so
// writeEntry also refuses a path with a line break.
bool FemSolver1Control::writeScripts(const std::string& directory, CAERep* repository) {
  if (!makeFolder(directory, reason)) return false;
  return writeGlobalEntryScript(directory + "/kvfem_ctrl.input") && writeControlFile(directory + "/file.json", repository);
}

bool FemSolver1Control::writeGlobalEntryScript(const std::string& path) {
  return InHouseFiles::writeEntry(path, InHouseFiles::kMfemMeshName, "file.json", true, reason);
}

bool FemSolver1Control::writeControlFile(const std::string& path, CAERep* repository) {
  return InHouseFiles::writeControl(path, repository, reason);
}

// Each request gets a fresh MfemControl, so no mesh name or error text carries over. The writer
// returns true or throws, never false.
void installMfemDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::MFEM, [](const DeckRequest& request) {
    MfemControl deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
