#pragma once

// The case repository: every case set by project id, the active document, and the case file.

#include "CAESet.h"

#include <map>
#include <string>
#include <vector>

namespace kvCAE {

struct CAERepHeader {
  CAERepHeader();
  std::string version = "3.4";
  std::string solverTag = "mfem";
  std::string spare;
  std::string message;
  unsigned activeProjectId = 0;
  std::string activeProjectName;
};

class CAERep {
 public:
  CAERep() = default;
  ~CAERep();
  CAERep(const CAERep&) = delete;
  CAERep& operator=(const CAERep&) = delete;

  void clear();
  /// Stores the set under the id and owns it; a different set held there is destroyed. Handing
  /// over the set already held, or a null set, changes nothing.
  void add(unsigned projectId, CAESet* set);
  void remove(unsigned projectId);
  /// Hands the set held under the id over to the caller (null when none is held); the id then
  /// holds none.
  CAESet* take(unsigned projectId);
  CAESet* getCAE(unsigned projectId) const;
  CAESet* getActiveCAE() const { return getCAE(header.activeProjectId); }
  CAESet* getMaterialCAE() const;
  void setActiveDocument(unsigned projectId, const char* projectName, const char* solverTag);
  unsigned getActiveDocumentId() const { return header.activeProjectId; }
  const CAERepHeader& getHeader() const { return header; }
  const std::map<unsigned, CAESet*>& getSets() const { return sets; }
  void addMaterial(unsigned setId, unsigned materialId, kvMat::MyMaterialBase* material);
  void setMyMaterials(unsigned, const std::vector<kvMat::MyMaterialBase*>&) {}
  int getDimension(unsigned projectId) const;
  bool getPhysicsAnalysisType(unsigned projectId, ePhysicsType& physics, eAnalysisType& analysis) const;

  /// Writes the repository into `root`. Throws CaseFileError for a value that the case file
  /// cannot hold (a non-finite number).
  void write_cae_rep(Json::Value& root);
  /// Reads a parsed case file. The whole file is read into fresh sets first; only when all of it
  /// is sound do they replace the sets with the same ids and the header. Otherwise the
  /// repository is unchanged, `error` (when given) tells why, and the answer is false.
  bool read_cae_rep(Json::Value& root, std::string* error = nullptr);

  bool write_palace_json(nlohmann::json& config);
  bool write_ngsolve_json(nlohmann::json& config);

 private:
  std::map<unsigned, CAESet*> sets;
  CAERepHeader header;
};

}  // namespace kvCAE
