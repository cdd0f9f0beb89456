#pragma once

#include "TransferGroupLists.h"
#include "TransferKMDataMesh.h"

#include <list>
#include <set>
#include <string>
#include <vector>

class KMESHDataGroupBase;

/// Writes the data mesh as an APDL preprocessor command file: the nodes, one element type (and
/// for shells a section) per material part, the elements of each part in APDL's node order,
/// and named components for the parts and the boundary-condition groups. A mesh written without
/// material parts has its elements of the highest dimension as parts of its own, one per element
/// type. The file is written beside the target and renamed over it when complete.
class DriverApdlKMDataWriteMesh : public TransferKMDataMesh, public TransferGroupLists {
public:
  Status Execute(bool binary) override;

  void clearGroups() {
    myMatGroups.clear();
    myBCGroups.clear();
  }

  /// A component name of letters, digits and "_" (at most 32, starting with a letter) whose
  /// `component_key` `used` does not hold yet; its key is entered into `used`.
  static std::string make_component_name(const std::string& name, std::set<std::string>& used);
  /// The name as APDL tells components apart: in capitals.
  static std::string component_key(std::string name);
  /// The select lines of the runs of consecutive ids, the CM line and the select-all line;
  /// nothing for an empty list.
  static void write_component(std::string& out, const std::string& select, const std::string& entity,
                              const std::string& name, std::vector<long long> ids);
};
