#pragma once

#include "TransferGroupLists.h"
#include "TransferKMDataMesh.h"

#include <list>
#include <string>

class KMESHDataGroupBase;

/// Writes the data mesh and its groups as a Gmsh MSH 2.2 text file: nodes numbered by their
/// ids, the elements in Gmsh's node order, and the groups as physical names and tags. In plain
/// mode the faces and edges of boundary-condition groups follow the elements again, tagged by
/// the group, in the same elements section; in group-id mode (for Code_Aster) the groups carry
/// "ID_" names and tag their elements. The file is written beside the target and renamed over
/// it when complete.
class DriverGmshDataWriteMesh : public TransferKMDataMesh, public TransferGroupLists {
public:
  Status Execute(bool binary) override;
  Status executeAscii();


  static int getGmshElemTypeByEdgeNodes(int nodes);
  static int getGmshElemTypeByFaceNodes(int nodes);
  static int getGmshElemTypeByVolumeNodes(int nodes);
  static std::string asterTagName(int id);

  bool asterNaming = false;
};

/// The reading side of the format: this build reads no MSH files and says so.
class DriverGmshDataReadMesh : public TransferKMDataMesh {
public:
  Status Execute(bool binary) override;
};
