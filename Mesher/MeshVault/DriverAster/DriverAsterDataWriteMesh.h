#pragma once

#include "TransferGroupLists.h"
#include "TransferKMDataMesh.h"

#include <list>
#include <string>
#include <vector>

class KMESHDataGroupBase;

/// Writes the data mesh and its groups as a Code_Aster mesh file (the native text format):
/// the node coordinates, the elements by kind in Code_Aster's node order, and a GROUP_MA or
/// GROUP_NO block per group named from its id. Lines stay within 80 columns. The file is
/// written beside the target and renamed over it when complete.
class DriverAsterDataWriteMesh : public TransferKMDataMesh, public TransferGroupLists {
public:
  Status Execute(bool binary) override;
  Status executeMail();


  /// The kind code of an element of dimension `dim` (1 edge, 2 face, 3 volume) with `nodes`
  /// nodes; 0 when Code_Aster has none.
  static int asterFamilyByNodes(int dim, int nodes);
  /// The name of a kind code, null for none.
  static const char* asterFamilyName(int code);
  /// Rearranges the node ids of an element of kind `code`, given in the data mesh's order, into
  /// Code_Aster's order.
  static void reorderToAsterOrder(int code, std::vector<int>& ids);
  /// "ID_<id>", or "G<id>" when that is longer than 8 characters; an id that needs more than 8
  /// characters even so gives an empty name (no group can be named by it).
  static std::string asterGroupName(int id);
};
