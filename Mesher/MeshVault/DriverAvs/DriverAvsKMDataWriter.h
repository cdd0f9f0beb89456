#pragma once

#include "MeshEnums.h"
#include "TransferKMDataMesh.h"

#include <vector>

class KMESHDataGroupBase;

/// Writes the mesh of one part as an AVS part file in the HEC-MW keywords: every node, the
/// elements of the family that the part's topology selects (volumes, faces or edges) in the
/// HEC-MW node order, one element block per type, and "!END". Elements of the family that
/// HEC-MW has no type for are reported. The file is written beside the target and renamed
/// over it when complete.
class DriverAvsKMDataWriter : public TransferKMDataMesh {
public:
  DriverAvsKMDataWriter(int meshId, KMESHDataMesh* mesh, kvMsh::MeshTopoType topology, const std::string& fileName);

  Status Execute(bool binary) override;

  /// Appends the node ids of the group's elements, then sorts and removes repeats.
  static void setRecordNodesRecursively(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids);
  /// Appends the node ids of the group's elements as they come.
  static void setRecordNodes(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids);
  /// The element-face pairs of a face group (its contact surface data when it has one pair per
  /// member, else the volume/face pairs of its members).
  static void setRecordFaces(const KMESHDataGroupBase* group, std::vector<unsigned long>& elements,
                             std::vector<unsigned int>& faces);
};
