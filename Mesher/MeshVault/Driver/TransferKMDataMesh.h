#pragma once

#include "TransferFemMesh.h"

class KMESHDataMesh;
class KMESHDataProject;

/// Base of the format drivers on a data mesh, which they read or fill and never free.
class TransferKMDataMesh : public TransferFemMesh {
public:
  void set_mesh(KMESHDataMesh* mesh) { myMesh = mesh; }
  KMESHDataMesh* get_mesh() const { return myMesh; }

protected:
  KMESHDataMesh* myMesh = nullptr;
};

/// The same single data-mesh member under a second name; no driver derives from it.
class TransferKMESHDataMesh : public TransferFemMesh {
public:
  void set_mesh(KMESHDataMesh* mesh) { myMesh = mesh; }

protected:
  KMESHDataMesh* myMesh = nullptr;
};

/// Base of a driver on a file and a data-mesh project; nothing derives from it.
class TransferFile {
public:
  virtual ~TransferFile() = default;
  virtual int Execute() = 0;
  void set_file_name(const std::string& path) { myFile = path; }
  void set_meshdata_file(KMESHDataProject* project) { myProject = project; }

protected:
  KMESHDataProject* myProject = nullptr;
  std::string myFile;
};
