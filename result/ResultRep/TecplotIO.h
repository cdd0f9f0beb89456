#pragma once

#include <string>
#include <vector>

#include <QString>

namespace kvMsh {
class FEDisplayMesh;
}

namespace kvRst {

class ResultDataSet;

/// Writes the nodal results of a set on a display mesh as a Tecplot ASCII file: one
/// finite-element point zone per element family (tetrahedra, bricks, triangles,
/// quadrilaterals, line segments last; corner nodes), or one ordered zone of the nodes when the
/// mesh has no element of these families. Written beside the target and renamed over it.
class TecplotIO {
 public:
  TecplotIO(bool binary, double time, int strandOffset)
      : mBinary(binary), mTime(time), mStrandOffset(strandOffset) {}
  bool& binary() { return mBinary; }
  double& time() { return mTime; }
  int& strand_offset() { return mStrandOffset; }
  std::string& zone_title() { return mZoneTitle; }
  bool& ascii_append() { return mAsciiAppend; }
  unsigned elem_dimension() const { return 3; }
  /// The solver's node id of each mesh node by position: a set with node ids then goes onto the
  /// mesh by them, as in VTKIO::set_mesh_node_ids. The ids must outlive the writes.
  void set_mesh_node_ids(const std::vector<unsigned>* ids) { mMeshNodeIds = ids; }

  /// False when there is no mesh or set, or the file could not be written (`reason`, when given,
  /// then takes the system's reason); std::runtime_error where the set's node ids do not fit the
  /// mesh's (ResultDataSet::place_on_mesh).
  bool write_nodal_data(const std::string& path, const std::vector<std::string>& names,
                        const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set, std::string* reason = nullptr);
  void write(const std::string&) {}
  bool write_ascii(const std::string& path, const std::vector<std::string>* names,
                   const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set, std::string* reason = nullptr);

 private:
  bool mBinary;
  double mTime;
  int mStrandOffset;
  std::string mZoneTitle = "zone";
  bool mAsciiAppend = false;
  const std::vector<unsigned>* mMeshNodeIds = nullptr;
};

/// Writes the named entries of a set as a plain-text listing.
class PlainTxtIO {
 public:
  PlainTxtIO(double time, int strandOffset) : mTime(time), mStrandOffset(strandOffset) {}
  double& time() { return mTime; }
  int& strand_offset() { return mStrandOffset; }
  std::string& zone_title() { return mZoneTitle; }
  bool& ascii_append() { return mAsciiAppend; }
  unsigned elem_dimension() const { return 3; }
  /// Written beside the target and renamed over it; false when it could not be written, and
  /// `reason` (when given) then the system's reason.
  bool write(const QString& path, const std::vector<std::string>* names, ResultDataSet* set,
             std::string* reason = nullptr);
  void write(const std::string&) {}
  void write_nodal_data(const std::string&, const std::vector<double>&,
                        const std::vector<std::string>&) {}

 private:
  double mTime;
  int mStrandOffset;
  std::string mZoneTitle = "zone";
  bool mAsciiAppend = false;
};

}  // namespace kvRst
