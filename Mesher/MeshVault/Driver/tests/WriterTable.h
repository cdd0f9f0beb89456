#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "TransferKMDataMesh.h"

namespace DriverTest {

/// A row of hexahedra whose ids and coordinates have four and more digits and fractions, a
/// part of them ("Block") and a condition on four nodes ("Fixed"), with every mesh file writer
/// (but CGNS) set to write them into a folder.
struct WriterTable {
  struct Writer {
    std::string name;
    std::function<TransferStatus(const std::string& dir)> write;
  };

  WriterTable();
  WriterTable(const WriterTable&) = delete;
  WriterTable& operator=(const WriterTable&) = delete;

  /// The writers by name: "unv", "dat", "stl-ascii", "stl-binary", "abaqus", "apdl", "aster",
  /// "gmsh", "gmsh-aster", "avs", "vtu-ascii", "vtu-compressed", "pvtu", "vtk-legacy"; with
  /// `gzippedUnv`, "unv-gzip" after "unv".
  std::vector<Writer> writers(bool gzippedUnv = false);

  /// What the last write said: its messages, one a line (a writer that throws says nothing here).
  std::string said;
  KMESHDataMesh mesh{1, true};
  KMESHDataGroup part{1234, &mesh, KMDataElem_Volume};
  KMESHDataGroup fixed{2345, &mesh, KMDataElem_Node};
};

/// The files of a folder (not its folders) by name, with their bytes.
std::map<std::string, std::string> filesIn(const std::string& dir);

}  // namespace DriverTest
