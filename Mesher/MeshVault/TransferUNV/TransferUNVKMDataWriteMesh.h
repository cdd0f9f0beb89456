#pragma once

#include "TransferKMDataMesh.h"

#include <list>

class KMESHDataGroupBase;

/// Writes the data mesh as a universal file: units, the global coordinate system, the nodes,
/// the line, surface and volume elements in the format's node order, and the material and
/// boundary-condition groups. Text, or gzip-compressed text with the binary flag. The file is
/// written beside the target and renamed over it when complete.
class TransferUNVKMDataWriteMesh : public TransferKMDataMesh {
public:
  TransferUNVKMDataWriteMesh() = default;
  ~TransferUNVKMDataWriteMesh() override = default;

  Status Execute(bool binary) override;
  Status executeAscii() { return write(false); }
  Status executeBinary() { return write(true); }

  void add_mesh_bc_group(KMESHDataGroupBase* group) { bc_groups.push_back(group); }
  void add_mesh_mat_group(KMESHDataGroupBase* group) { mat_groups.push_back(group); }
  void clearMatGroups() { mat_groups.clear(); }
  void clearBCGroups() { bc_groups.clear(); }

  std::list<KMESHDataGroupBase*> mat_groups;
  std::list<KMESHDataGroupBase*> bc_groups;

private:
  Status write(bool gzip);
};
