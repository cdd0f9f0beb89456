#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>

#include <list>
#include <set>
#include <utility>
#include <vector>

#include "Matrix4D.h"

class KMESHMesh;

namespace kvMsh {

// The faces of the linear and quadratic triangles and tetrahedra as local node indices of the
// data mesh, and the surface numbers (minus one) of the structural solver's face order.
extern const short MapSurfaceNodesTri3[2][3];
extern const short MapSurfaceNodesTri6FrontISTR[2][6];
extern const short MapSurfaceNodesTet4[4][3];
extern const short MapSurfaceNodesTet10[4][6];
extern const int SMeshToFMeshTri3FaceOrder[4];
extern const int SMeshToFMeshTri6FaceOrder[4];
extern const int SMeshToFMeshTet4FaceOrder[4];
extern const int SMeshToFMeshTet10FaceOrder[4];

/// Relates the nodes and elements of one mesh-database mesh to Open CASCADE shapes and to node
/// sets (contact surfaces of the structural solver: pairs of element id and surface number).
class MeshDataExtractor {
 public:
  using SurfacePairs = std::vector<std::pair<unsigned long, unsigned short>>;

  explicit MeshDataExtractor(const KMESHMesh* mesh) : sourceMesh(mesh) {}

  void set_tranformation(const Viraz::Matrix4D& matrix) { meshPlacement = matrix; }
  Viraz::Matrix4D get_tranformation() const { return meshPlacement; }
  void transform_topology(const Viraz::Matrix4D&) {}

  std::list<int> get_element_nodes(int elemId) const;
  /// Nodes inside the solid or closer to it than a hundredth of its box diagonal.
  std::set<int> get_volume_nodes(const TopoDS_Solid& solid) const;
  std::set<int> get_face_nodes(const TopoDS_Face& face) const;
  std::set<int> get_edge_nodes(const TopoDS_Edge& edge) const;
  std::set<int> get_vertex_nodes(const TopoDS_Vertex& vertex) const;
  std::list<int> get_element_faces_by_face(const TopoDS_Face& face) const;
  std::list<std::pair<int, int>> get_volumes_by_face(const TopoDS_Face& face) const;

  /// (offset + triangle id, 1) for every triangle whose nodes are all in the set.
  SurfacePairs getSurfacesByShellFaceData(const std::set<unsigned long>& nodeIds,
                                          unsigned long elemIdOffset) const;
  /// (offset + tetrahedron id, surface number) for every face of a tetrahedron whose nodes are
  /// all in the set.
  SurfacePairs getSurfacesByVolFaceData(const std::set<unsigned long>& nodeIds,
                                        unsigned long elemIdOffset) const;
  /// One pair per listed boundary face: its owner volume (offset added) and the number of the
  /// owner's side that the face covers, in the mesh's own numbering of the sides of a volume
  /// (that of the owner pairs, which the structural writers turn into their solver's faces).
  /// Faces without owner, or whose corners are no side of their owner, give no pair.
  SurfacePairs getSurfacesByMemberFaces(const std::vector<long>& faceIds,
                                        unsigned long elemIdOffset) const;

 private:
  std::set<int> nodesNear(const TopoDS_Shape& shape, double tolerance, bool solid) const;
  void place(double x, double y, double z, double q[3]) const;

  Viraz::Matrix4D meshPlacement;
  const KMESHMesh* sourceMesh = nullptr;
};

}  // namespace kvMsh
