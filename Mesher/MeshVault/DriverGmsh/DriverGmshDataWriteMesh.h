#pragma once

#include "TransferGroupLists.h"
#include "TransferKMDataMesh.h"

#include <list>
#include <string>

class KMESHDataGroupBase;

/// Writes the data mesh and its groups as a Gmsh MSH 2.2 text file: nodes numbered by their
/// ids, the elements in Gmsh's node order, and the groups as physical names and tags, in one
/// elements section, with its group's id as physical and elementary tag. In plain mode every
/// element is written once: the face, edge and volume members of boundary-condition groups
/// (faces and edges that are not primary elements too) under the last group holding them, and a
/// group of nodes as point elements on its nodes. In group-id mode (for
/// Code_Aster, "ID_" names) the cells of the parts' groups and the members of boundary-condition
/// and contact groups are written once under each group that holds them, as gmsh writes a cell
/// of several physical groups. The file is written beside the target and renamed over it when
/// complete.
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
