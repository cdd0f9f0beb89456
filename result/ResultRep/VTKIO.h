#pragma once

#include <map>
#include <string>
#include <vector>

#include <vtkSmartPointer.h>

class vtkUnstructuredGrid;

namespace kvMsh {
class FEDisplayMesh;
}

namespace kvRst {

class ResultDataSet;

/// Writes the nodal results of a set on a display mesh as a legacy VTK, VTU or PVTU file.
/// Failures (extension, no entry, an entry shorter than the node list, a file VTK could not
/// write) are std::runtime_error; legacy and VTU files are written beside the target and
/// renamed over it, so a failed write keeps the old file.
class VTKIO {
 public:
  /// The display mesh's element kinds (MSH types) and their VTK cell types.
  struct ElementMaps {
    std::map<int, long long> writing;
    std::map<long long, int> reading;
    void associate(int kind, long long vtkType) {
      writing[kind] = vtkType;
      reading[vtkType] = kind;
    }
  };
  static const ElementMaps& element_maps();

  VTKIO();
  virtual ~VTKIO();
  virtual void write_nodal_pvtu(const std::string& path, const std::vector<std::string>& names,
                                const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set);
  virtual void write_nodal_vtu(const std::string& path, const std::vector<std::string>& names,
                               const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set);
  virtual void write_nodal_vtk(const std::string& path, const std::vector<std::string>& names,
                               const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set);
  virtual void read(const std::string&) {}
  virtual void write(const std::string&) {}
  void set_compression(bool on) { mCompression = on; }
  /// The solver's node id of each mesh node by position (ResultObject::getInitialMeshNodeIds):
  /// a set with node ids then goes onto the mesh by them (ResultDataSet::place_on_mesh), each
  /// node with its own values and NaN where the set holds none. Without them, or for a set
  /// without node ids, node n takes the set's n-th values. The ids must outlive the writes.
  void set_mesh_node_ids(const std::vector<unsigned>* ids) { mMeshNodeIds = ids; }
  vtkUnstructuredGrid* get_vtk_grid() const;

 private:
  void build(const std::string& path, const char* extension, const char* writer,
             const std::vector<std::string>& names, const kvMsh::FEDisplayMesh* mesh,
             ResultDataSet* set);
  void nodes_to_vtk(const kvMsh::FEDisplayMesh* mesh);
  void cells_to_vtk(const kvMsh::FEDisplayMesh* mesh);

  vtkSmartPointer<vtkUnstructuredGrid> mGrid;
  bool mCompression = false;
  const std::vector<unsigned>* mMeshNodeIds = nullptr;
  std::map<unsigned, unsigned> mNodeMap;
};

}  // namespace kvRst
